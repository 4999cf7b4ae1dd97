// One saver per user: a lock file that the running saver holds until it ends.
#pragma once

#include <filesystem>

namespace zelvo {

// Where the locks of this user may live. Every saver of one user must find
// the same lock whatever its environment, so neither place comes from it:
// `shared` is the folder in which the user's own lock folder is made
// (/tmp), `home` the user's home folder from the password database, the
// fallback when someone else has taken the lock folder's place.
struct LockPlaces {
    std::filesystem::path shared;
    std::filesystem::path home;
};

// The places for the user running this program. ZELVO3_TEST_LOCK_BASE, an
// absolute path, stands in for /tmp: the end-to-end tests run side by side as
// one user and must not see each other's saver.
LockPlaces default_lock_places();

class InstanceLock {
public:
    explicit InstanceLock(LockPlaces places = default_lock_places());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock and keeps it while this object lives. False when another
    // process holds it. A lock that cannot be set up at all (no writable
    // place) counts as free: a saver that refuses to start helps nobody.
    bool take();

    // Where the lock taken is; empty while none is.
    const std::filesystem::path& path() const { return path_; }

private:
    LockPlaces places_;
    std::filesystem::path path_;
    int fd_ = -1;
};

// The lock in the user's own folder of the shared place: zelvo3-UID/saver.lock.
std::filesystem::path instance_lock_path(const LockPlaces& places = default_lock_places());

// The lock in the home folder, for when the shared place is someone else's;
// named for the machine, as a home folder may be shared between machines.
std::filesystem::path fallback_lock_path(const LockPlaces& places = default_lock_places());

}  // namespace zelvo
