// One saver per user: a lock file that the running saver holds until it ends.
#pragma once

#include <filesystem>
#include <vector>

#include "process/file_descriptor.h"

namespace zelvo {

// Where the locks of this user may live. `home` is the user's home folder
// from the password database, whose lock decides whenever the home folder
// offers a place for one. Only when it offers none do the other two count:
// `runtime`, the user's runtime folder ($XDG_RUNTIME_DIR), used only when it
// is our own private folder, so that no one else can make anything in it;
// and `shared`, the folder (/tmp) in which the user's own lock folder is
// made, which every saver of the user finds whatever its environment.
struct LockPlaces {
    std::filesystem::path shared;
    std::filesystem::path home;
    std::filesystem::path runtime;
};

// The places for the user running this program. ZELVO3_TEST_LOCK_BASE, an
// absolute path, stands in for the home folder and /tmp: the end-to-end tests
// run side by side as one user and must not see each other's saver. The
// runtime folder comes from XDG_RUNTIME_DIR either way (the tests give each
// run a private one of its own).
LockPlaces default_lock_places();

class InstanceLock {
public:
    explicit InstanceLock(LockPlaces places = default_lock_places());
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock and keeps it while this object lives. False when another
    // saver of ours holds it.
    //
    // The lock in the home folder decides; the others only when the home
    // folder has no place for a lock at all (none, not ours alone, not
    // writable, something at the lock's name that is not our own file, or a
    // file system without locks). Nothing another user can do changes which
    // decides. Then the lock is taken both in the runtime folder, if it is
    // ours and private, and in our folder of the shared place, if that is
    // ours: savers that see the same runtime folder agree through it whatever
    // others do in /tmp, and savers started with different runtime folders
    // (or none) agree through /tmp. A lock that cannot be set up anywhere
    // counts as free: a saver that refuses to start helps nobody.
    //
    // A lock file is ours alone: one that anyone else may open is replaced
    // by a fresh private one, and a lock that someone else holds on it (a
    // read lock, or a lock on a file others may write; ours are write locks
    // on files only we may write) does not count.
    bool take();

    // Where the lock that decides is; empty while none is taken.
    const std::filesystem::path& path() const { return path_; }

    // The descriptors of the locks taken (none when no lock is taken), still
    // this object's: whoever has copies of them (a DescriptorKeeper, say, so
    // that this program need hold no file of the lock's file system) holds
    // the lock with them.
    std::vector<int> descriptors() const;

    // Closes this object's descriptors of the locks, once copies elsewhere
    // hold the lock: a lock that nobody else holds is free after this.
    void close_here();

private:
    LockPlaces places_;
    std::filesystem::path path_;
    Descriptor lock_;          // the lock that decides
    Descriptor shared_lock_;   // held beside the runtime folder's lock
};

// The lock that decides: in the home folder, named for the machine, as a home
// folder may be shared between machines.
std::filesystem::path home_lock_path(const LockPlaces& places = default_lock_places());

// The lock in the user's runtime folder, a folder of this machine alone.
std::filesystem::path runtime_lock_path(const LockPlaces& places = default_lock_places());

// The lock in the user's own folder of the shared place, zelvo3-UID/saver.lock.
std::filesystem::path shared_lock_path(const LockPlaces& places = default_lock_places());

}  // namespace zelvo
