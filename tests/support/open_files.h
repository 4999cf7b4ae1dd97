// What files this test process holds open, and locks on them.
#pragma once

#include <fcntl.h>

#include <filesystem>
#include <system_error>

namespace zelvo::test {

// Whether some descriptor of this process is open on `file`.
inline bool holds_open(const std::filesystem::path& file) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file) return true;
    }
    return false;
}

// Takes a lock of `type` (F_RDLCK, F_WRLCK) on the whole file open at `fd`,
// held for as long as that open file is; false when a lock in its way is
// someone else's, or the file cannot be locked.
inline bool lock_whole_file(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace zelvo::test
