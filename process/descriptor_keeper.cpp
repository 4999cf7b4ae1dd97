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
#include "process/forked_child.h"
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

// Ignores the signals that end a process by default and that a session
// sends to the whole group (a terminal's interrupt, a session's hangup):
// these end the program, which takes its keeper and passer with it.
void ignore_group_signals() {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU,
                             SIGXFSZ})
        ::signal(signal, SIG_IGN);
}

// Waits until one of `ends` (pipes' read ends, process descriptors; -1 for
// none) becomes readable: one of them ended.
void wait_for_an_end(std::initializer_list<int> ends) {
    std::vector<pollfd> watched;
    for (const int fd : ends) watched.push_back({fd, POLLIN, 0});
    while (::poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {
    }
}

// The keeper. It holds the files and nothing else (never the launcher's
// streams, whose file system may stall), and lets go of them as soon as the
// life line closes (this program ended it, or ended), the program is seen
// to end, or its passer ends: a program whose output leads nowhere is one
// to end, and it watches the keeper (`ended`, the write end of a pipe that
// only the keeper holds).
[[noreturn]] void run_keeper(const std::vector<int>& held, int life_line, int program_end, int passer_end,
                             int ended) {
    ignore_group_signals();
    std::vector<int> kept = held;
    kept.insert(kept.end(), {life_line, program_end, passer_end, ended});
    close_all_but(std::move(kept));
    wait_for_an_end({life_line, program_end, passer_end});
    // Its closing may wait for its file system, here alone.
    for (const int fd : held) ::close(fd);
    ::_exit(0);
}

// The passer: it passes the program's output and errors on to the
// launcher's streams, and ends when the life line closes or the program is
// seen to end, and only then; `alive` is the write end of a pipe that only
// the passer holds, for its keeper to watch. At its end it passes on what
// is left, for a while at most. A write to a file system that stalls holds
// it, and only it, until the file system answers.
[[noreturn]] void run_passer(int life_line, int program_end, int alive, std::array<Passage, 2> streams) {
    ignore_group_signals();
    struct sigaction breaks_off {};
    breaks_off.sa_handler = &on_write_limit;   // without SA_RESTART: a write it interrupts returns
    sigemptyset(&breaks_off.sa_mask);
    ::sigaction(SIGALRM, &breaks_off, nullptr);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarm, nullptr);

    std::vector<int> kept{life_line, program_end, alive};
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

    // What the program wrote before its end, for a while at most (the pipes
    // never block a read).
    const std::int64_t deadline = monotonic_now_us() + std::chrono::microseconds(kLeftoverLimit).count();
    for (Passage& stream : streams) {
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

// Waits for the process `pid`, a child, to end, until `deadline` (on the
// monotonic clock, in microseconds) at most; reaps it if it did.
void wait_for(pid_t pid, std::int64_t deadline) {
    if (pid <= 0) return;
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

// Lets the keeper and the passer go (closing the life line's write end)
// and waits for both, for `limit` at most together.
void let_go(int& life_line, pid_t keeper, pid_t passer, std::chrono::milliseconds limit) {
    if (life_line >= 0) ::close(std::exchange(life_line, -1));
    const std::int64_t deadline = monotonic_now_us() + std::chrono::microseconds(limit).count();
    wait_for(keeper, deadline);
    wait_for(passer, deadline);
}

// Opens the null device, where streams lead when they lead nowhere.
int open_nothing() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

// Puts `input`, `output` and `errors` in the place of the standard streams,
// all three or none: false, with the streams as they were, when one cannot
// be.
bool take_streams_over(int input, int output, int errors) {
    const std::array<int, kStandardStreams> by{input, output, errors};
    std::array<int, kStandardStreams> before{};
    bool saved = true;
    for (int stream = 0; stream < kStandardStreams; ++stream) {
        before[stream] = ::fcntl(stream, F_DUPFD_CLOEXEC, kStandardStreams);
        saved = saved && before[stream] >= 0;
    }
    int moved = 0;
    while (saved && moved < kStandardStreams && ::dup2(by[moved], moved) >= 0) ++moved;
    const bool all = moved == kStandardStreams;
    for (int stream = 0; stream < kStandardStreams; ++stream) {
        if (before[stream] < 0) continue;
        if (!all && stream < moved) ::dup2(before[stream], stream);
        ::close(before[stream]);
    }
    return all;
}

}  // namespace

bool DescriptorKeeper::keep(const std::vector<int>& fds, Streams streams) {
    if (keeping()) return false;
    const bool forwarding = streams == Streams::Forward;
    Pipe life_line, keeper_ended, passer_alive, output, errors;
    int nothing = -1;
    const auto close_ours = [&] {
        for (Pipe* pipe : {&life_line, &keeper_ended, &passer_alive, &output, &errors}) pipe->close();
        if (nothing >= 0) ::close(std::exchange(nothing, -1));
    };
    // Whatever can fail comes first, while nothing has changed. The pipes of
    // the streams never block: neither this program's writes nor the
    // passer's reads.
    if (!life_line.open(O_CLOEXEC) || !keeper_ended.open(O_CLOEXEC) ||
        (forwarding && (!passer_alive.open(O_CLOEXEC) || !output.open(O_CLOEXEC | O_NONBLOCK) ||
                        !errors.open(O_CLOEXEC | O_NONBLOCK) || (nothing = open_nothing()) < 0))) {
        close_ours();
        return false;
    }
    std::fflush(nullptr);   // what is buffered goes out the old way
    const pid_t program = ::getpid();
    // Each child closes, by name, the ends that this program writes to: a
    // child holding one would wait for its own end.
    const auto close_programs_ends = [&] {
        for (int* end : {&life_line.write, &output.write, &errors.write})
            if (*end >= 0) ::close(std::exchange(*end, -1));
    };
    pid_t passer = -1;
    if (forwarding) {
        passer = ::fork();
        if (passer == 0) {
            live_as_child([&] {
                close_programs_ends();
                ::close(std::exchange(keeper_ended.write, -1));   // the keeper's alone
                run_passer(life_line.read, watch_program(program), passer_alive.write,
                           {Passage{output.read, kOutput, {}}, Passage{errors.read, kErrors, {}}});
            });
        }
        if (passer < 0) {
            close_ours();
            return false;
        }
        for (int* end : {&passer_alive.write, &output.read, &errors.read}) ::close(std::exchange(*end, -1));
    }
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        live_as_child([&] {
            close_programs_ends();
            run_keeper(fds, life_line.read, watch_program(program), passer_alive.read, keeper_ended.write);
        });
    }
    for (int* end : {&life_line.read, &passer_alive.read, &keeper_ended.write})
        if (*end >= 0) ::close(std::exchange(*end, -1));
    // Never half a set-up: the streams lead through the passer, or the
    // children go and everything is as it was.
    if (keeper < 0 || (forwarding && !take_streams_over(nothing, output.write, errors.write))) {
        let_go(life_line.write, keeper, passer, kKeeperEndLimit);
        close_ours();
        return false;
    }
    pid_ = keeper;
    passer_pid_ = passer;
    life_line_ = std::exchange(life_line.write, -1);
    keeper_ended_ = std::exchange(keeper_ended.read, -1);
    forwarding_ = forwarding;
    // Kept for the end, so that the end opens nothing: it comes after the
    // display is hung up, when nothing may wait for a file.
    nothing_ = std::exchange(nothing, -1);
    close_ours();
    return true;
}

void DescriptorKeeper::end() {
    if (!keeping()) return;
    std::fflush(nullptr);
    // A keeper or passer stuck in a file system that stalls holds nothing
    // this program needs: past the limit, it is left to end on its own
    // (once this program has ended, whoever adopts it reaps it).
    let_go(life_line_, std::exchange(pid_, -1), std::exchange(passer_pid_, -1), kKeeperEndLimit);
    ::close(std::exchange(keeper_ended_, -1));
    if (forwarding_) {
        ::dup2(nothing_, kOutput);
        ::dup2(nothing_, kErrors);
        ::close(std::exchange(nothing_, -1));
        forwarding_ = false;
    }
}

}  // namespace zelvo
