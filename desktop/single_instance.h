// One saver per user: a lock file that the running saver holds until it ends.
#pragma once

#include <filesystem>

namespace zelvo {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock and keeps it while this object lives. False when another
    // process holds it. A lock that cannot be set up at all (no writable
    // place) counts as free: a saver that refuses to start helps nobody.
    bool take();

private:
    int fd_ = -1;
};

// Where the lock lives: the user's private runtime folder when there is one,
// else a file in the temporary folder named with the user id.
std::filesystem::path instance_lock_path();

}  // namespace zelvo
