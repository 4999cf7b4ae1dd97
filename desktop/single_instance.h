// One saver per user: a lock file that the running saver holds until it ends.
#pragma once

#include <filesystem>

namespace zelvo {

// Where the locks of this user may live. Every saver of one user must find
// the same lock whatever its environment, so neither place comes from it:
// `home` is the user's home folder from the password database, whose lock
// decides whenever the home folder offers a place for one; `shared` the
// folder (/tmp) in which the user's own lock folder is made, whose lock
// decides only when the home folder offers none.
struct LockPlaces {
    std::filesystem::path shared;
    std::filesystem::path home;
};

// The places for the user running this program. ZELVO3_TEST_LOCK_BASE, an
// absolute path, stands in for both: the end-to-end tests run side by side as
// one user and must not see each other's saver.
LockPlaces default_lock_places();

class InstanceLock {
public:
    explicit InstanceLock(LockPlaces places = default_lock_places());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock and keeps it while this object lives. False when another
    // process holds it. The lock in the home folder decides; the one in the
    // shared place only when the home folder has no place for a lock at all
    // (none, not ours alone, not writable, something at the lock's name that
    // is not our own file, or a file system without locks). Nothing another
    // user can do changes which of the two decides, so no one else can split
    // the lock. A lock that cannot be set up anywhere counts as free: a saver
    // that refuses to start helps nobody.
    bool take();

    // Where the lock taken is; empty while none is.
    const std::filesystem::path& path() const { return path_; }

    // Gives the lock's descriptor away (-1 when no lock is taken): whoever
    // holds it from now on holds the lock, and closes it (a DescriptorKeeper,
    // say, so that this program holds no file of the lock's file system).
    int hand_over();

private:
    LockPlaces places_;
    std::filesystem::path path_;
    int fd_ = -1;
};

// The lock that decides: in the home folder, named for the machine, as a home
// folder may be shared between machines.
std::filesystem::path home_lock_path(const LockPlaces& places = default_lock_places());

// The lock for when the home folder has no place for one: in the user's own
// folder of the shared place, zelvo3-UID/saver.lock.
std::filesystem::path shared_lock_path(const LockPlaces& places = default_lock_places());

}  // namespace zelvo
