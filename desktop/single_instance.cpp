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
    const char* test_base = std::getenv(kTestBaseVariable);
    places.shared = test_base && test_base[0] == '/' ? test_base : kSharedBase;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) places.home = pw->pw_dir;
    return places;
}

std::filesystem::path instance_lock_path(const LockPlaces& places) {
    return places.shared / own_folder_name() / kLockName;
}

std::filesystem::path fallback_lock_path(const LockPlaces& places) {
    return places.home / (".zelvo3-saver-" + host_name() + ".lock");
}

InstanceLock::InstanceLock(LockPlaces places) : places_(std::move(places)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::take() {
    if (fd_ >= 0) return true;
    std::filesystem::path where = instance_lock_path(places_);
    int fd = -1;
    if (const Descriptor dir(open_private_folder(where.parent_path())); dir.get() >= 0)
        fd = open_own_file(dir.get(), kLockName);
    // The shared place is someone else's, or cannot be made: every saver of
    // ours then meets the same obstacle and so agrees on the home folder.
    if (fd < 0 && !places_.home.empty()) {
        where = fallback_lock_path(places_);
        const Descriptor home(::open(places_.home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (home.get() >= 0) fd = open_own_file(home.get(), where.filename().c_str());
    }
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = where;
    return true;
}

}  // namespace zelvo
