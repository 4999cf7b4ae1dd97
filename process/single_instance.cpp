#include "process/single_instance.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zelvo {

namespace {

constexpr const char* kSharedBase = "/tmp";
constexpr const char* kTestBaseVariable = "ZELVO3_TEST_LOCK_BASE";
constexpr const char* kRuntimeVariable = "XDG_RUNTIME_DIR";
constexpr const char* kLockName = "saver.lock";
constexpr const char* kRuntimeLockName = "zelvo3-saver.lock";
constexpr mode_t kLockFileMode = 0600;
// Bits of a mode that let anyone but its owner write.
constexpr mode_t kOthersWriteBits = S_IWGRP | S_IWOTH;
// A new round of "open, lock, check" means that a saver of ours changed the
// lock file meanwhile, or is changing it, which happens once; past this many
// rounds, one of them holds it.
constexpr int kMaxRounds = 8;

std::string own_folder_name() { return "zelvo3-" + std::to_string(::getuid()); }

// Opens our own folder in the shared place, making it when it is missing.
// Anything else found there (a file, a link, a folder of another user) is
// not used: in a folder anyone may write to, it may be a trap. The checks
// are made on the opened folder itself, so nothing can be swapped in
// between the check and the use.
Descriptor open_private_folder(const std::filesystem::path& folder) {
    if (make_private_folder(AT_FDCWD, folder.c_str()) != 0 && errno != EEXIST) return Descriptor();
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.is_open()) return dir;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return Descriptor();
    // Ours, but opened up to others (by ourselves, as nobody else could):
    // close it again before trusting what is in it.
    if ((st.st_mode & kOthersBits) != 0 && ::fchmod(dir.get(), kPrivateFolderMode) != 0) return Descriptor();
    return dir;
}

// Opens a folder the session set up for us (the home folder, the runtime
// folder) only if it is ours and its mode has none of `forbidden_bits`:
// only then is what we find there our own doing, the same for every saver
// of ours whatever others do. A folder that is not so is the session's, and
// is left as it is, and unused; so is one named relative to wherever this
// program started.
Descriptor open_own_folder(const std::filesystem::path& folder, mode_t forbidden_bits) {
    if (!folder.is_absolute()) return Descriptor();
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.is_open()) return dir;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & forbidden_bits) != 0)
        return Descriptor();
    return dir;
}

enum class Create { No, Yes };

// Opens a lock file without following links, and only if it is our own
// regular file; `st` is what it is. Never waits, whatever has been put in
// its place.
Descriptor open_own_file(int dir_fd, const char* name, struct stat& st, Create create = Create::Yes) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create == Create::Yes ? O_CREAT : 0);
    Descriptor fd(::openat(dir_fd, name, flags, kLockFileMode));
    if (!fd.is_open()) return fd;
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid() || !S_ISREG(st.st_mode)) return Descriptor();
    return fd;
}

enum class LockResult {
    Taken,
    Held,          // by a saver of ours
    HeldByOther,   // by someone who is no saver of ours
    Released,      // by whoever held it, just now
    Unsupported,   // the file system has no locks
};

struct flock whole_file(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// Takes the write lock on the whole file, for as long as this open file is
// open. Unlike a lock of flock(), it
// shows what kind of lock stands in its way: a write lock needs a file open
// for writing, which nobody but us can have of a file only we may write,
// while anyone who could read the file once may keep a read lock on it.
LockResult write_lock(int fd, mode_t mode) {
    struct flock lock = whole_file(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return LockResult::Taken;
    if (errno != EAGAIN && errno != EACCES) return LockResult::Unsupported;
    struct flock holder = whole_file(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &holder) != 0) return LockResult::Unsupported;
    if (holder.l_type == F_UNLCK) return LockResult::Released;
    if (holder.l_type == F_RDLCK || (mode & kOthersWriteBits) != 0) return LockResult::HeldByOther;
    return LockResult::Held;
}

// Whether the file open at `fd` is still the one at `name` in the folder:
// another saver of ours may have put a fresh one in its place meanwhile.
bool still_there(int dir_fd, const char* name, int fd) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
           ::fstatat(dir_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// A fresh private lock file beside the one at `name`, already locked, to be
// renamed over it: so the name never goes missing. Removed again unless kept.
class FreshLockFile {
public:
    FreshLockFile(int dir_fd, const char* name) : dir_fd_(dir_fd) {
        fd_ = create_beside(dir_fd, name, O_RDWR | O_NONBLOCK | O_NOCTTY, kLockFileMode, made_);
        if (fd_.is_open() && write_lock(fd_.get(), kLockFileMode) != LockResult::Taken) remove();
    }
    ~FreshLockFile() { remove(); }
    FreshLockFile(const FreshLockFile&) = delete;
    FreshLockFile& operator=(const FreshLockFile&) = delete;

    int get() const { return fd_.get(); }
    bool rename_to(const char* name) {
        if (!fd_.is_open() || ::renameat(dir_fd_, made_.c_str(), dir_fd_, name) != 0) return false;
        made_.clear();
        return true;
    }
    Descriptor keep() { return std::move(fd_); }

private:
    void remove() {
        if (fd_.is_open() && !made_.empty()) ::unlinkat(dir_fd_, made_.c_str(), 0);
        fd_.close();
    }

    int dir_fd_;
    std::string made_;
    Descriptor fd_;
};

// Beside a lock file, while a saver of ours replaces it: a file that one
// saver at a time holds locked, so that judging the lock file someone
// else's and putting a fresh one in its place is one saver's deed, and no
// other saver of ours takes the old file meanwhile. It is removed once the
// new file is in place.
std::string guard_name(const char* name) { return std::string(name) + ".replacing"; }

class ReplaceGuard {
public:
    enum class State { Held, Busy, Unusable };

    // Takes the guard as a lock file is taken: lock, then check that the
    // file locked is still the one at the name.
    ReplaceGuard(int dir_fd, std::string name) : dir_fd_(dir_fd), name_(std::move(name)) {
        struct stat st {};
        fd_ = open_own_file(dir_fd_, name_.c_str(), st);
        if (!fd_.is_open()) {
            state_ = State::Unusable;
            return;
        }
        const LockResult result = write_lock(fd_.get(), st.st_mode);
        if (result == LockResult::Unsupported) {
            state_ = State::Unusable;
        } else if ((st.st_mode & kOthersBits) != 0 || result == LockResult::HeldByOther) {
            // A guard someone else could open is none: the next round makes
            // a fresh one.
            ::unlinkat(dir_fd_, name_.c_str(), 0);
        } else if (result == LockResult::Taken && still_there(dir_fd_, name_.c_str(), fd_.get())) {
            state_ = State::Held;
            return;
        }
        fd_.close();
    }
    ~ReplaceGuard() {
        if (state_ == State::Held) ::unlinkat(dir_fd_, name_.c_str(), 0);
    }
    ReplaceGuard(const ReplaceGuard&) = delete;
    ReplaceGuard& operator=(const ReplaceGuard&) = delete;

    State state() const { return state_; }

    // Whether a saver of ours holds the guard now. One that cannot be
    // opened, or that someone else could open, keeps nobody out.
    static bool in_use(int dir_fd, const std::string& name) {
        struct stat st {};
        const Descriptor fd = open_own_file(dir_fd, name.c_str(), st, Create::No);
        if (!fd.is_open() || (st.st_mode & kOthersBits) != 0) return false;
        const LockResult result = write_lock(fd.get(), st.st_mode);
        return result == LockResult::Held || result == LockResult::Released;
    }

private:
    int dir_fd_;
    std::string name_;
    Descriptor fd_;
    State state_ = State::Busy;
};

enum class Outcome { Taken, Held, NoPlace };

struct Attempt {
    Outcome outcome = Outcome::NoPlace;
    Descriptor fd;
};

// Tries the lock `name` in an opened folder. Only "a saver of ours holds it"
// counts as held; a file system that cannot lock at all offers no place.
//
// Every saver takes the lock on the file it opened and then checks that this
// file is still the one at the name, else starts again: so a file may be
// replaced, and the saver that replaced it, or any other, still ends up
// sharing one file with the rest. A saver replaces the file only under the
// guard, and only while holding its lock or while someone who is none of
// ours holds it; a saver that has taken the lock while another is replacing
// the file starts again.
Attempt lock_in(int dir_fd, const char* name) {
    if (dir_fd < 0) return {};
    const std::string guard = guard_name(name);
    for (int round = 0; round < kMaxRounds; ++round) {
        struct stat st {};
        Descriptor fd = open_own_file(dir_fd, name, st);
        if (!fd.is_open()) return {};
        LockResult result = write_lock(fd.get(), st.st_mode);
        if (result == LockResult::Unsupported) return {};
        if (result == LockResult::Held) return {Outcome::Held, Descriptor()};
        if (result == LockResult::Released) continue;
        if (result == LockResult::Taken && (st.st_mode & kOthersBits) == 0) {
            // In this order: a saver replacing the file judged it before we
            // took its lock, so it still holds the guard, or has put its own
            // file in place already.
            if (ReplaceGuard::in_use(dir_fd, guard) || !still_there(dir_fd, name, fd.get())) continue;
            return {Outcome::Taken, std::move(fd)};
        }
        // Someone else could have opened this file, and may hold a lock on
        // it now or take one later: a fresh one takes its place.
        const ReplaceGuard replacing(dir_fd, guard);
        if (replacing.state() == ReplaceGuard::State::Unusable) return {};
        if (replacing.state() == ReplaceGuard::State::Busy || !still_there(dir_fd, name, fd.get())) continue;
        // Judged before the guard was ours: judge again.
        if (result == LockResult::HeldByOther) result = write_lock(fd.get(), st.st_mode);
        if (result == LockResult::Unsupported) return {};
        if (result == LockResult::Held) return {Outcome::Held, Descriptor()};
        if (result == LockResult::Released) continue;
        // The old file stays locked by us, if it is, till the new one is in place.
        FreshLockFile fresh(dir_fd, name);
        if (fresh.get() < 0 || !fresh.rename_to(name)) return {};
        if (still_there(dir_fd, name, fresh.get())) return {Outcome::Taken, fresh.keep()};
    }
    return {Outcome::Held, Descriptor()};
}

std::string host_name() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "localhost";
    std::string host(name.data());
    // A name part, whatever the machine is called.
    for (char& c : host)
        if (c == '/') c = '_';
    return host;
}

}  // namespace

LockPlaces default_lock_places() {
    LockPlaces places;
    if (const char* runtime = std::getenv(kRuntimeVariable); runtime && runtime[0] == '/') places.runtime = runtime;
    if (const char* test_base = std::getenv(kTestBaseVariable); test_base && test_base[0] == '/') {
        places.shared = places.home = test_base;
        return places;
    }
    places.shared = kSharedBase;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) places.home = pw->pw_dir;
    return places;
}

std::filesystem::path home_lock_path(const LockPlaces& places) {
    return places.home / (".zelvo3-saver-" + host_name() + ".lock");
}

std::filesystem::path runtime_lock_path(const LockPlaces& places) { return places.runtime / kRuntimeLockName; }

std::filesystem::path shared_lock_path(const LockPlaces& places) {
    return places.shared / own_folder_name() / kLockName;
}

InstanceLock::InstanceLock(LockPlaces places) : places_(std::move(places)) {}

std::vector<int> InstanceLock::descriptors() const {
    std::vector<int> held;
    for (const Descriptor* lock : {&lock_, &shared_lock_})
        if (lock->is_open()) held.push_back(lock->get());
    return held;
}

void InstanceLock::close_here() {
    // The lock lives on in the copies: an open file's lock goes only with
    // its last descriptor.
    lock_.close();
    shared_lock_.close();
}

bool InstanceLock::take() {
    if (lock_.is_open() || shared_lock_.is_open()) return true;
    // The home folder decides first and always. Were another place tried
    // first, someone else could make our savers disagree: take its name, so
    // that one saver goes home, then free it, so that the next one does not.
    // A home folder counts when nobody else may make things in it; a
    // runtime folder only when it is private, as nobody else may then even
    // open what we make there.
    Attempt home =
        lock_in(open_own_folder(places_.home, kOthersWriteBits).get(), home_lock_path(places_).filename().c_str());
    if (home.outcome == Outcome::Held) return false;
    if (home.outcome == Outcome::Taken) {
        lock_ = std::move(home.fd);
        path_ = home_lock_path(places_);
        return true;
    }
    Attempt runtime = lock_in(open_own_folder(places_.runtime, kOthersBits).get(), kRuntimeLockName);
    if (runtime.outcome == Outcome::Held) return false;
    const std::filesystem::path shared_path = shared_lock_path(places_);
    Attempt shared = lock_in(open_private_folder(shared_path.parent_path()).get(), kLockName);
    if (shared.outcome == Outcome::Held) return false;
    if (runtime.outcome == Outcome::Taken) {
        lock_ = std::move(runtime.fd);
        shared_lock_ = std::move(shared.fd);
        path_ = runtime_lock_path(places_);
    } else if (shared.outcome == Outcome::Taken) {
        lock_ = std::move(shared.fd);
        path_ = shared_path;
    }
    return true;
}

}  // namespace zelvo
