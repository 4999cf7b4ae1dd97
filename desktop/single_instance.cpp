#include "desktop/single_instance.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/settings.h"

namespace zelvo {

namespace {

constexpr const char* kLockName = "zelvo3-saver.lock";

bool is_private_folder(const char* path) {
    struct stat st {};
    return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Opens the lock file without following links, and only if it is our own:
// a file that another user planted under our name must not decide whether
// our saver may run.
int open_own(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::filesystem::path instance_lock_path() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); is_private_folder(runtime))
        return std::filesystem::path(runtime) / kLockName;
    return std::filesystem::temp_directory_path() /
           ("zelvo3-saver-" + std::to_string(::getuid()) + ".lock");
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::take() {
    if (fd_ >= 0) return true;
    int fd = open_own(instance_lock_path());
    // Someone else's file in the shared temporary folder: fall back to a
    // place only we can write, beside the settings file.
    if (fd < 0) {
        const auto own_folder = settings::default_path().parent_path();
        std::error_code ec;
        std::filesystem::create_directories(own_folder, ec);
        fd = open_own(own_folder / kLockName);
    }
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace zelvo
