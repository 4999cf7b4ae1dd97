#include "process/descriptor_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "process/monotonic_clock.h"

namespace zelvo {

namespace {

constexpr unsigned kLastDescriptor = ~0U;
constexpr int kStandardStreams = 3;
constexpr int kOutput = 1;
constexpr int kErrors = 2;
constexpr std::size_t kChunk = 4096;
// How long the end waits for the keeper. A keeper whose files answer ends at
// once; one whose file system stalls ends when it answers, which this
// program does not wait for.
constexpr std::chrono::milliseconds kKeeperEndLimit{1000};
constexpr int kKeeperLookMs = 10;

// The pipes between this program and its keeper.
struct Pipe {
    int read = -1, write = -1;
    bool open(int flags) {
        int ends[2];
        if (::pipe2(ends, flags) != 0) return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
    void close() {
        for (int* end : {&read, &write})
            if (*end >= 0) ::close(std::exchange(*end, -1));
    }
};

// Closes every descriptor but those in `kept`, the standard streams last:
// the display connection must never be held while a close waits.
void close_all_but(std::vector<int> kept) {
    std::sort(kept.begin(), kept.end());
    int from = kStandardStreams;
    for (const int fd : kept) {
        if (fd < from) continue;
        if (fd > from) ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd) - 1, 0);
        from = fd + 1;
    }
    ::close_range(static_cast<unsigned>(from), kLastDescriptor, 0);
    for (int stream = 0; stream < kStandardStreams; ++stream)
        if (std::find(kept.begin(), kept.end(), stream) == kept.end()) ::close(stream);
}

void write_all(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;   // nowhere to go: dropped
        data += n;
        size -= n;
    }
}

// Passes on what is in `from` to `to`; false at its end.
bool forward(int from, int to) {
    char buffer[kChunk];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    write_all(to, buffer, n);
    return true;
}

// The keeper. It ends when the life line closes (this program ended it, or
// ended), after passing on what is still in the pipes, and only then: a
// signal sent to the whole process group (a terminal's interrupt, a
// session's hangup) ends the program, which takes the keeper with it.
[[noreturn]] void run_keeper(std::vector<int> kept, int life_line, int output, int errors) {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGTSTP,
                             SIGTTIN, SIGTTOU})
        ::signal(signal, SIG_IGN);
    const bool forwarding = output >= 0;
    kept.insert(kept.end(), {life_line, output, errors, forwarding ? kOutput : -1, forwarding ? kErrors : -1});
    close_all_but(std::move(kept));
    std::array<pollfd, 3> watched{{{life_line, POLLIN, 0}, {output, POLLIN, 0}, {errors, POLLIN, 0}}};
    const std::array<int, 3> to{-1, kOutput, kErrors};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents != 0) break;   // nothing but its end ever comes down the life line
        for (std::size_t i = 1; i < watched.size(); ++i)
            if (watched[i].revents != 0 && !forward(watched[i].fd, to[i])) watched[i].fd = -1;
    }
    // What was written before the end.
    for (std::size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].fd < 0) continue;
        ::fcntl(watched[i].fd, F_SETFL, O_NONBLOCK);
        char buffer[kChunk];
        for (ssize_t n; (n = ::read(watched[i].fd, buffer, sizeof buffer)) > 0;) write_all(to[i], buffer, n);
    }
    // The files go with the keeper; their closing may wait, here alone.
    ::_exit(0);
}

// Waits for the process `pid`, a child, to end, for `limit` at most; reaps
// it if it did.
void wait_for(pid_t pid, std::chrono::milliseconds limit) {
    const std::int64_t deadline = monotonic_now_us() + std::chrono::microseconds(limit).count();
    const auto left_ms = [deadline] {
        constexpr std::int64_t kUsPerMs = 1000;
        return static_cast<int>(std::max<std::int64_t>(0, (deadline - monotonic_now_us() + kUsPerMs - 1) / kUsPerMs));
    };
    // Through syscall(): this C library declares pidfd_open for C alone.
    if (const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        while (::poll(&ended, 1, left_ms()) < 0 && errno == EINTR) {
        }
        ::close(pidfd);
    } else {
        // A kernel without process descriptors: a look now and then.
        while (::waitpid(pid, nullptr, WNOHANG) == 0 && left_ms() > 0)
            ::poll(nullptr, 0, std::min(left_ms(), kKeeperLookMs));
    }
    while (::waitpid(pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
    }
}

// Opens the null device, where streams lead when they lead nowhere.
int open_nothing() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

}  // namespace

bool DescriptorKeeper::keep(const std::vector<int>& fds, Streams streams) {
    if (keeping()) return false;
    const bool forwarding = streams == Streams::Forward;
    Pipe life_line, output, errors;
    if (!life_line.open(O_CLOEXEC) ||
        (forwarding && (!output.open(O_CLOEXEC) || !errors.open(O_CLOEXEC)))) {
        life_line.close();
        output.close();
        errors.close();
        return false;
    }
    std::fflush(nullptr);   // what is buffered goes out the old way
    const pid_t pid = ::fork();
    if (pid == 0) run_keeper(fds, life_line.read, output.read, errors.read);
    ::close(std::exchange(life_line.read, -1));
    if (pid < 0) {
        life_line.close();
        output.close();
        errors.close();
        return false;
    }
    pid_ = pid;
    life_line_ = life_line.write;
    forwarding_ = forwarding;
    if (forwarding) {
        // A keeper that cannot pass output on must never hold this program
        // up: what does not fit in the pipe is dropped.
        for (const Pipe* pipe : {&output, &errors}) ::fcntl(pipe->write, F_SETFL, O_NONBLOCK);
        ::dup2(output.write, kOutput);
        ::dup2(errors.write, kErrors);
        // Opened now, so that the end opens nothing: it comes after the
        // display is hung up, when nothing may wait for a file.
        nothing_ = open_nothing();
        if (nothing_ >= 0) ::dup2(nothing_, 0);
        output.close();
        errors.close();
    }
    return true;
}

void DescriptorKeeper::end() {
    if (!keeping()) return;
    std::fflush(nullptr);
    ::close(std::exchange(life_line_, -1));
    // A keeper stuck in a file system that stalls holds nothing this program
    // needs: past the limit, the keeper is left to end on its own (once
    // this program has ended, whoever adopts it reaps it).
    wait_for(std::exchange(pid_, -1), kKeeperEndLimit);
    if (forwarding_) {
        if (nothing_ >= 0) {
            ::dup2(nothing_, kOutput);
            ::dup2(nothing_, kErrors);
            ::close(std::exchange(nothing_, -1));
        }
        forwarding_ = false;
    }
}

}  // namespace zelvo
