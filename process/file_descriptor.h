// An open file that closes itself, a fresh file made beside another, and a
// folder of the user's own: for the instance lock and the settings file alike.
#pragma once

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace zelvo {

// A folder that is the user's alone.
inline constexpr mode_t kPrivateFolderMode = 0700;
// Bits of a mode that let anyone but its owner in.
inline constexpr mode_t kOthersBits = 0077;

// Closes a descriptor when it goes out of scope, unless released.
class Descriptor {
public:
    Descriptor() noexcept = default;
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now. A file system may report a failed write only here, so the
    // result counts for a writer: 0, or -1 with errno set.
    int close() { return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1)); }

private:
    int fd_ = -1;
};

// Makes a new file `name.XXXXXX` beside `name` in an opened folder, under a
// name no other writer picks at the same moment; never through a link, never
// an existing file. `flags` are the open's access flags, `mode` the new
// file's mode before the umask. Returns the open file and sets `made` to its
// name; on failure the descriptor is closed and errno says why.
inline Descriptor create_beside(int folder, const std::string& name, int flags, mode_t mode, std::string& made) {
    // Names tried before giving up; a clash is already rare at the first.
    constexpr int kAttempts = 100;
    constexpr std::size_t kSuffixLength = 6;
    constexpr const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string suffix(kSuffixLength, ' ');
        for (char& c : suffix) c = kLetters[pick(generator)];
        made = name + "." + suffix;
        Descriptor fd(::openat(folder, made.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.is_open() || errno != EEXIST) return fd;
    }
    return Descriptor();
}

// Makes the folder `name` in an opened folder (or AT_FDCWD) as the user's
// alone, 0700, whatever the umask: the umask has its say over every file
// the program makes but these. It is set aside for this one call (the
// program has one thread), so no moment exists in which the folder is
// open to others, or closed to its owner. 0, or -1 with errno, as mkdirat.
inline int make_private_folder(int folder, const char* name) {
    const mode_t mask = ::umask(kOthersBits);
    const int made = ::mkdirat(folder, name, kPrivateFolderMode);
    const int error = errno;
    ::umask(mask);
    errno = error;
    return made;
}

}  // namespace zelvo
