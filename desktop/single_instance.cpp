#include "desktop/single_instance.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zelvo {

namespace {

constexpr const char* kSharedBase = "/tmp";
constexpr const char* kTestBaseVariable = "ZELVO3_TEST_LOCK_BASE";
constexpr const char* kLockName = "saver.lock";
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kLockFileMode = 0600;
// Bits of a folder's mode that let anyone but its owner in.
constexpr mode_t kOthersBits = 0077;
// Bits of a folder's mode that let anyone but its owner make things in it.
constexpr mode_t kOthersWriteBits = S_IWGRP | S_IWOTH;

// Closes a descriptor when it goes out of scope, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string own_folder_name() { return "zelvo3-" + std::to_string(::getuid()); }

// Opens our own folder in the shared place, making it when it is missing.
// Anything else found there (a file, a link, a folder of another user) is
// not used: in a folder anyone may write to, it may be a trap. The checks
// are made on the opened folder itself, so nothing can be swapped in
// between the check and the use.
int open_private_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return -1;
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) return -1;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return -1;
    // Ours, but opened up to others (by ourselves, as nobody else could):
    // close it again before trusting what is in it.
    if ((st.st_mode & kOthersBits) != 0 && ::fchmod(dir.get(), kPrivateFolderMode) != 0) return -1;
    return dir.release();
}

// Opens the lock file without following links, and only if it is our own
// regular file. Never waits, whatever has been put in its place.
int open_own_file(int dir_fd, const char* name) {
    Descriptor fd(::openat(dir_fd, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                           kLockFileMode));
    if (fd.get() < 0) return -1;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid() || !S_ISREG(st.st_mode)) return -1;
    return fd.release();
}

// Opens the home folder if it is ours and nobody else may make things in
// it: only then is what we find there our own doing, and the same for every
// saver of ours whatever others do.
int open_home_folder(const std::filesystem::path& home) {
    if (home.empty()) return -1;
    Descriptor dir(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return -1;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & kOthersWriteBits) != 0) return -1;
    return dir.release();
}

enum class Outcome { Taken, Held, NoPlace };

struct Attempt {
    Outcome outcome = Outcome::NoPlace;
    int fd = -1;
};

// Tries the lock `name` in an opened folder. Only "someone holds it" counts
// as held; a file system that cannot lock at all offers no place.
Attempt lock_in(int dir_fd, const char* name) {
    if (dir_fd < 0) return {};
    Descriptor fd(open_own_file(dir_fd, name));
    if (fd.get() < 0) return {};
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return {Outcome::Taken, fd.release()};
    return {errno == EWOULDBLOCK ? Outcome::Held : Outcome::NoPlace};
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

std::filesystem::path shared_lock_path(const LockPlaces& places) {
    return places.shared / own_folder_name() / kLockName;
}

InstanceLock::InstanceLock(LockPlaces places) : places_(std::move(places)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

int InstanceLock::hand_over() { return std::exchange(fd_, -1); }

bool InstanceLock::take() {
    if (fd_ >= 0) return true;
    // The home folder decides first and always. Were the shared place tried
    // first, someone else could make our savers disagree: take its name, so
    // that one saver goes home, then free it, so that the next one does not.
    std::filesystem::path where = home_lock_path(places_);
    Attempt attempt;
    {
        const Descriptor home(open_home_folder(places_.home));
        attempt = lock_in(home.get(), where.filename().c_str());
    }
    if (attempt.outcome == Outcome::NoPlace) {
        where = shared_lock_path(places_);
        const Descriptor dir(open_private_folder(where.parent_path()));
        attempt = lock_in(dir.get(), kLockName);
    }
    switch (attempt.outcome) {
    case Outcome::Held:
        return false;
    case Outcome::NoPlace:
        return true;
    case Outcome::Taken:
        break;
    }
    fd_ = attempt.fd;
    path_ = where;
    return true;
}

}  // namespace zelvo
