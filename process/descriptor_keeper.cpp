#include "process/descriptor_keeper.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "process/descriptor_closing.h"
#include "process/launch.h"
#include "process/monotonic_clock.h"

namespace zelvo {

namespace {

constexpr int kOutput = 1;
constexpr int kErrors = 2;
constexpr std::size_t kChunk = 4096;
// How long the end waits for the keeper. A keeper whose files answer ends at
// once; one whose file system stalls ends when it answers, which this
// program does not wait for.
constexpr std::chrono::milliseconds kKeeperEndLimit{1000};
constexpr int kKeeperLookMs = 10;
// How long a keeper whose program has ended goes on passing on what is left
// of its output, to a launcher that may not be reading it; the rest is
// dropped.
constexpr std::chrono::milliseconds kLeftoverLimit{3000};
// The longest a single write to the launcher's streams may hold the keeper:
// a stopped terminal may take less than a write brings.
constexpr std::chrono::milliseconds kWriteLimit{250};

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
        close_descriptors(from, fd - 1);
        from = fd + 1;
    }
    close_descriptors(from, INT_MAX);
    for (int stream = 0; stream < kStandardStreams; ++stream)
        if (std::find(kept.begin(), kept.end(), stream) == kept.end()) ::close(stream);
}

// A descriptor of the process `pid` that becomes readable as it ends; -1
// where the kernel has none (before 5.3).
int open_process(pid_t pid) {
    // Through syscall(): this C library declares pidfd_open for C alone.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Watches for the program's end besides the life line; -1 where the kernel
// cannot, or the program has gone already.
int watch_program(pid_t program) {
    const int pidfd = open_process(program);
    if (pidfd >= 0 && ::getppid() != program) {
        ::close(pidfd);
        return -1;
    }
    return pidfd;
}

void on_write_limit(int) {}

// Writes to one of the launcher's streams without ever being held by it
// for longer than `limit`: a timer's signal breaks off a write that waits.
// Returns what was written, 0 when nothing could be yet, and -1 when the
// stream leads nowhere any more.
ssize_t write_within(int fd, const char* data, std::size_t size, std::chrono::milliseconds limit) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(limit.count() / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    const ssize_t n = ::write(fd, data, std::min(size, static_cast<std::size_t>(PIPE_BUF)));
    const int error = errno;
    timer = {};
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    if (n >= 0) return n;
    return error == EINTR || error == EAGAIN ? 0 : -1;
}

// One of the program's streams on its way to the launcher's.
struct Passage {
    int from = -1;       // the pipe from the program; -1 at its end
    int to = -1;         // the launcher's stream; -1 once it leads nowhere
    std::string pending;

    // Takes in what the program wrote.
    void take() {
        char buffer[kChunk];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n > 0) {
            if (to >= 0) pending.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            ::close(std::exchange(from, -1));
        }
    }
    // Passes on some of what is pending.
    void give(std::chrono::milliseconds limit) {
        const ssize_t n = write_within(to, pending.data(), pending.size(), limit);
        if (n < 0) {
            // A closed pipe, a full disk, a file past its size limit: what
            // is left is dropped.
            to = -1;
            pending.clear();
        } else {
            pending.erase(0, static_cast<std::size_t>(n));
        }
    }
    bool done() const { return to < 0 || (from < 0 && pending.empty()); }
};

// The keeper. It ends when the life line closes (this program ended it, or
// ended) or the program is seen to end, and only then: a signal sent to the
// whole process group (a terminal's interrupt, a session's hangup) ends the
// program, which takes the keeper with it. At its end it lets go of the
// files it holds first, so that nothing it passes on can hold the lock,
// and then passes on what is left, for a while at most.
[[noreturn]] void run_keeper(std::vector<int> held, int life_line, int program_end, std::array<Passage, 2> streams) {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU,
                             SIGXFSZ})
        ::signal(signal, SIG_IGN);
    struct sigaction breaks_off {};
    breaks_off.sa_handler = &on_write_limit;   // without SA_RESTART: a write it interrupts returns
    sigemptyset(&breaks_off.sa_mask);
    ::sigaction(SIGALRM, &breaks_off, nullptr);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarm, nullptr);

    std::vector<int> kept = held;
    kept.insert(kept.end(), {life_line, program_end});
    for (const Passage& stream : streams) kept.insert(kept.end(), {stream.from, stream.to});
    close_all_but(std::move(kept));

    for (bool ended = false; !ended;) {
        std::array<pollfd, 4> watched{{{life_line, POLLIN, 0}, {program_end, POLLIN, 0}}};
        for (std::size_t i = 0; i < streams.size(); ++i) {
            Passage& stream = streams[i];
            // One piece at a time: what the launcher does not take stays
            // in the pipe, where the program's writes find no room and are
            // dropped rather than wait.
            if (!stream.pending.empty()) watched[2 + i] = {stream.to, POLLOUT, 0};
            else watched[2 + i] = {stream.from, POLLIN, 0};
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        ended = watched[0].revents != 0 || watched[1].revents != 0;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (watched[2 + i].fd < 0 || watched[2 + i].revents == 0) continue;
            if (streams[i].pending.empty()) streams[i].take();
            else streams[i].give(kWriteLimit);
        }
    }

    // The lock goes first; its closing may wait for its file system, here
    // alone.
    for (const int fd : held) ::close(fd);
    // What the program wrote before its end, for a while at most.
    const std::int64_t deadline = monotonic_now_us() + std::chrono::microseconds(kLeftoverLimit).count();
    for (Passage& stream : streams) {
        if (stream.from < 0) continue;
        ::fcntl(stream.from, F_SETFL, O_NONBLOCK);
        while (stream.from >= 0 && stream.to >= 0 && stream.pending.size() < kChunk * 16) {
            const std::size_t before = stream.pending.size();
            stream.take();
            if (stream.pending.size() == before) break;
        }
    }
    for (Passage& stream : streams) {
        for (std::int64_t left; !stream.pending.empty() && stream.to >= 0 &&
                                (left = deadline - monotonic_now_us()) > 0;) {
            pollfd room{stream.to, POLLOUT, 0};
            const int wait_ms = static_cast<int>(std::min<std::int64_t>(left / 1000 + 1, kWriteLimit.count()));
            if (::poll(&room, 1, wait_ms) > 0) stream.give(std::chrono::milliseconds(wait_ms));
        }
    }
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
    if (const int pidfd = open_process(pid); pidfd >= 0) {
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
    const auto close_pipes = [&] {
        life_line.close();
        output.close();
        errors.close();
    };
    if (!life_line.open(O_CLOEXEC) ||
        (forwarding && (!output.open(O_CLOEXEC) || !errors.open(O_CLOEXEC)))) {
        close_pipes();
        return false;
    }
    std::fflush(nullptr);   // what is buffered goes out the old way
    const pid_t program = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its copies of the ends this program writes to, by name: a keeper
        // holding one would wait for its own end.
        for (int* end : {&life_line.write, &output.write, &errors.write})
            if (*end >= 0) ::close(std::exchange(*end, -1));
        run_keeper(fds, life_line.read, watch_program(program),
                   {Passage{output.read, forwarding ? kOutput : -1, {}}, Passage{errors.read, forwarding ? kErrors : -1, {}}});
    }
    ::close(std::exchange(life_line.read, -1));
    if (pid < 0) {
        close_pipes();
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
    }
    output.close();
    errors.close();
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
