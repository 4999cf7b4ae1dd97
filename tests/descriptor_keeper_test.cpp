// The keeper of the saver's files: while it runs, the program's standard
// streams lead through it, the program itself holds none of the files they
// lead to, and whatever the program wrote arrives, whether it ends or is
// killed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <filesystem>
#include <new>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "process/descriptor_keeper.h"
#include "process/forked_child.h"
#include "tests/support/fork_flushed.h"
#include "tests/support/open_files.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What `file` holds once it holds `wanted`, or after two seconds.
std::string contents_once(const fs::path& file, const std::string& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::string text = contents(file);
    while (text != wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = contents(file);
    }
    return text;
}

TEST(DescriptorKeeper, ForwardsTheStandardStreamsWhetherTheProgramEndsOrIsKilled) {
    std::string pattern = (fs::temp_directory_path() / "zelvo-keeper-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ends");
        const fs::path log = folder / (killed ? "killed.log" : "ends.log");
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        // A program of its own, whose streams go to a launcher's log.
        const pid_t program = test::fork_flushed();
        ASSERT_GE(program, 0);
        if (program == 0) {
            const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(file, STDOUT_FILENO);
            dup2(file, STDERR_FILENO);
            close(file);
            DescriptorKeeper keeper;
            const bool kept = keeper.keep({}, DescriptorKeeper::Streams::Forward);
            std::printf("output\n");
            std::fflush(stdout);
            std::fprintf(stderr, "error\n");
            const char held = !kept ? 'k' : test::holds_open(log) ? 'h' : 'n';
            (void)!write(report[1], &held, 1);
            if (killed) {
                for (;;) pause();
            }
            keeper.end();
            std::_Exit(0);
        }
        close(report[1]);
        char held = 0;
        ASSERT_EQ(read(report[0], &held, 1), 1);
        close(report[0]);
        EXPECT_EQ(held, 'n') << "k: no keeper, h: the program still holds its log";
        if (killed) kill(program, SIGKILL);
        int status = 0;
        waitpid(program, &status, 0);
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(contents(log), "output\nerror\n");   // the end waits for the keeper
        } else {
            EXPECT_EQ(contents_once(log, "output\nerror\n"), "output\nerror\n");
        }
    }
    fs::remove_all(folder);
}

// A keeper that cannot pass output on (the launcher's pipe is full, and
// nobody reads it; a log on a file system that stalls holds it up the same
// way) holds nothing the program needs: the end waits for it a moment, and
// the program is gone long before the keeper.
TEST(DescriptorKeeper, TheEndDoesNotWaitLongForAKeeperThatCannotEnd) {
    constexpr std::size_t kWritten = 64 * 1024;
    constexpr auto kEndLimit = std::chrono::seconds(3);
    int launcher[2];
    ASSERT_EQ(pipe(launcher), 0);
    // A small pipe, that the keeper fills at once.
    fcntl(launcher[1], F_SETPIPE_SZ, 4096);
    const pid_t program = test::fork_flushed();
    ASSERT_GE(program, 0);
    if (program == 0) {
        close(launcher[0]);
        dup2(launcher[1], STDOUT_FILENO);
        close(launcher[1]);
        DescriptorKeeper keeper;
        if (!keeper.keep({}, DescriptorKeeper::Streams::Forward)) std::_Exit(2);
        const std::string text(kWritten, 'x');
        (void)!write(STDOUT_FILENO, text.data(), text.size());
        keeper.end();
        std::_Exit(0);
    }
    close(launcher[1]);
    const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(program, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    EXPECT_EQ(ended, program) << "the program waits for its keeper";
    EXPECT_TRUE(ended == program && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Now the keeper's writes fail, and it ends too.
    close(launcher[0]);
}

// Whether a pipe's write end has no holder left within `limit`, seen from
// its read end.
bool writers_gone_within(int read_end, std::chrono::milliseconds limit) {
    pollfd end{read_end, 0, 0};
    return poll(&end, 1, static_cast<int>(limit.count())) == 1 && (end.revents & POLLHUP) != 0;
}

// Whether a write lock on `file` can be taken now.
bool lock_free(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDWR);
    const bool free = test::lock_whole_file(fd, F_WRLCK);
    if (fd >= 0) close(fd);
    return free;
}

// Whether it can be taken within `limit`.
bool lock_free_within(const fs::path& file, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!lock_free(file)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A launcher that never reads what the program writes holds neither the
// lock nor the keeper: once the program ends, however it ends, the lock is
// free at once and the keeper gives up on the rest within a few seconds.
TEST(DescriptorKeeper, AnUnreadOutputNeverHoldsTheLockOrTheKeeper) {
    std::string pattern = (fs::temp_directory_path() / "zelvo-keeper-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path lock_file = fs::path(pattern) / "saver.lock";
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ends");
        int launcher[2];
        ASSERT_EQ(pipe(launcher), 0);
        fcntl(launcher[1], F_SETPIPE_SZ, 4096);
        int started[2], go[2];
        ASSERT_EQ(pipe(started), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t program = test::fork_flushed();
        ASSERT_GE(program, 0);
        if (program == 0) {
            close(launcher[0]);
            close(started[0]);
            close(go[1]);
            dup2(launcher[1], STDERR_FILENO);
            close(launcher[1]);
            const int lock = open(lock_file.c_str(), O_RDWR | O_CREAT, 0600);
            if (!test::lock_whole_file(lock, F_WRLCK)) std::_Exit(2);
            DescriptorKeeper keeper;
            if (!keeper.keep({lock}, DescriptorKeeper::Streams::Forward)) std::_Exit(3);
            close(lock);
            const std::string text(64 * 1024, 'x');
            (void)!write(STDERR_FILENO, text.data(), text.size());
            (void)!write(started[1], "s", 1);
            char ending = 0;
            (void)!read(go[0], &ending, 1);
            keeper.end();
            std::_Exit(0);
        }
        close(started[1]);
        close(go[0]);
        char mark = 0;
        ASSERT_EQ(read(started[0], &mark, 1), 1);
        close(started[0]);
        EXPECT_FALSE(lock_free(lock_file)) << "the keeper holds the lock while the program runs";
        if (killed) kill(program, SIGKILL);
        else (void)!write(go[1], "g", 1);
        close(go[1]);
        int status = 0;
        waitpid(program, &status, 0);
        EXPECT_EQ(killed ? WTERMSIG(status) : WEXITSTATUS(status), killed ? SIGKILL : 0);
        EXPECT_TRUE(lock_free_within(lock_file, std::chrono::milliseconds(500)))
            << "the lock is free once the program has ended";
        close(launcher[1]);
        EXPECT_TRUE(writers_gone_within(launcher[0], std::chrono::seconds(5))) << "the keeper has gone";
        close(launcher[0]);
    }
    fs::remove_all(pattern);
}

// Where closing a range of descriptors at once fails (kernels before 5.9, or
// a filter that refuses the call), the keeper still holds nothing of the
// program's but what it was given: here a pipe's write end that the program
// has closed itself, whose reader then sees no writer left.
TEST(DescriptorKeeper, HoldsNothingElseOfTheProgramsWhereClosingARangeFails) {
    int inherited[2];
    ASSERT_EQ(pipe(inherited), 0);
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t program = test::fork_flushed();
    ASSERT_GE(program, 0);
    if (program == 0) {
        close(inherited[0]);
        close(started[0]);
        const sock_filter refuse_close_range[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close_range, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog filter{static_cast<unsigned short>(std::size(refuse_close_range)),
                                const_cast<sock_filter*>(refuse_close_range)};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
            std::_Exit(2);
        if (syscall(SYS_close_range, 1000U, 1001U, 0U) == 0 || errno != ENOSYS) std::_Exit(3);
        DescriptorKeeper keeper;
        if (!keeper.keep({})) std::_Exit(4);
        close(inherited[1]);
        (void)!write(started[1], "s", 1);
        for (;;) pause();
    }
    close(inherited[1]);
    close(started[1]);
    char mark = 0;
    ASSERT_EQ(read(started[0], &mark, 1), 1) << "the program could not refuse close_range";
    close(started[0]);
    EXPECT_TRUE(writers_gone_within(inherited[0], std::chrono::seconds(2)))
        << "the keeper holds a descriptor it was not given";
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    close(inherited[0]);
}

// Whether a descriptor becomes readable within `limit`.
bool readable_within(int fd, std::chrono::milliseconds limit) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, static_cast<int>(limit.count())) == 1;
}

// Whether the process `pid` holds `file` open.
bool holds(pid_t pid, const fs::path& file) {
    std::error_code error;
    for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error), end; !error && fd != end;
         fd.increment(error)) {
        std::error_code unreadable;
        if (fs::read_symlink(fd->path(), unreadable) == file) return true;
    }
    return false;
}

// This process's keeper and passer, told apart by the lock that only the
// keeper holds once both have closed what is not theirs (within two
// seconds); -1 for one not found.
std::pair<pid_t, pid_t> keeper_and_passer(const fs::path& lock_file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        pid_t keeper = -1, passer = -1;
        int count = 0;
        std::ifstream list("/proc/self/task/" + std::to_string(getpid()) + "/children");
        for (pid_t child = 0; list >> child; ++count) (holds(child, lock_file) ? keeper : passer) = child;
        if ((count == 2 && keeper > 0 && passer > 0) || std::chrono::steady_clock::now() >= deadline)
            return {keeper, passer};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The program ends with the keeper of its lock, however the keeper ends:
// killed itself, or with its passer killed. Once the descriptor says so and
// the end has waited for the keeper, the lock is free. While both live, the
// descriptor stays quiet.
TEST(DescriptorKeeper, SaysWhenTheKeeperHasEndedWhoeverIsKilled) {
    std::string pattern = (fs::temp_directory_path() / "zelvo-keeper-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path lock_file = fs::path(pattern) / "saver.lock";
    for (const char* victim : {"keeper", "passer"}) {
        SCOPED_TRACE(victim);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t program = test::fork_flushed();
        ASSERT_GE(program, 0);
        if (program == 0) {
            close(report[0]);
            const int lock = open(lock_file.c_str(), O_RDWR | O_CREAT, 0600);
            if (!test::lock_whole_file(lock, F_WRLCK)) std::_Exit(2);
            DescriptorKeeper keeper;
            if (!keeper.keep({lock}, DescriptorKeeper::Streams::Forward)) std::_Exit(3);
            close(lock);
            const auto [keeper_pid, passer_pid] = keeper_and_passer(lock_file);
            const bool quiet = !readable_within(keeper.ended_descriptor(), std::chrono::milliseconds(100));
            const pid_t killed = std::string(victim) == "keeper" ? keeper_pid : passer_pid;
            if (keeper_pid <= 0 || passer_pid <= 0) {
                (void)!write(report[1], "c", 1);
                std::_Exit(4);
            }
            kill(killed, SIGKILL);
            const bool spoke = readable_within(keeper.ended_descriptor(), std::chrono::seconds(2));
            // As the program does then: the end waits for what is left of the keeper.
            keeper.end();
            const char seen = !quiet ? 'q' : !spoke ? 'n' : lock_free(lock_file) ? 'y' : 'l';
            (void)!write(report[1], &seen, 1);
            std::_Exit(0);
        }
        close(report[1]);
        char seen = 0;
        EXPECT_EQ(read(report[0], &seen, 1), 1);
        close(report[0]);
        EXPECT_EQ(seen, 'y') << "q: it spoke while both lived, n: it never spoke, l: the lock is still held, "
                                "c: no keeper and passer to be told apart";
        int status = 0;
        waitpid(program, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    fs::remove_all(pattern);
}

// Whatever a forked child's code does, the child ends there: nothing of it
// returns or unwinds into the code that forked it, the program's own.
TEST(ForkedChild, EndsHoweverItsCodeEnds) {
    struct Case {
        const char* name;
        void (*body)();
        int status;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, kChildFailed},
        {"throws something else", [] { throw 7; }, kChildFailed},
        {"returns", [] {}, kChildFailed},
        {"ends itself", [] { _exit(0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = test::fork_flushed();
        if (child == 0) {
            close(report[0]);
            try {
                live_as_child(c.body);
            } catch (...) {
                (void)!write(report[1], "u", 1);
            }
            (void)!write(report[1], "r", 1);
            std::_Exit(9);
        }
        close(report[1]);
        char mark = 0;
        EXPECT_EQ(read(report[0], &mark, 1), 0) << "the child went on in the caller: " << mark;
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status);
    }
}

// Refuses, from now on in this process and its children, a dup2 (or dup3)
// onto `stream`: a call that may fail, and never does in practice.
bool refuse_moves_onto(int stream) {
    const sock_filter refuse[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_dup2, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_dup3, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(stream), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EBUSY),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(refuse)), const_cast<sock_filter*>(refuse)};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// A program whose streams lead to its launcher's log hands them to a keeper
// in trying circumstances (`trying` sets them up; false if it cannot). It
// must be set up whole ('w': the program holds the log no more, and what it
// writes arrives) or not at all ('n': the program's streams are its own as
// before, and no child is left), never half ('h'): a program that still
// held its launcher's log while a passer held it too, or whose input were
// still the launcher's. '?' where the circumstances could not be made.
char set_up_of_keeper(const fs::path& log, const std::function<bool()>& trying) {
    constexpr int kReport = 3;   // the program's one descriptor besides its streams
    int report[2];
    if (pipe(report) != 0) return '?';
    const pid_t program = test::fork_flushed();
    if (program < 0) return '?';
    if (program == 0) {
        const int file = open(log.c_str(), O_RDWR | O_CREAT | O_APPEND, 0600);
        dup2(report[1], kReport);
        for (int stream = 0; stream < 3; ++stream) dup2(file, stream);
        close_range(kReport + 1, ~0U, 0);
        rlimit usual{};
        getrlimit(RLIMIT_NOFILE, &usual);
        char seen = '?';
        if (trying()) {
            DescriptorKeeper keeper;
            const bool kept = keeper.keep({}, DescriptorKeeper::Streams::Forward);
            setrlimit(RLIMIT_NOFILE, &usual);   // for the look that follows
            const bool own_log = test::holds_open(log);
            const bool children_left = waitpid(-1, nullptr, WNOHANG) >= 0 || errno != ECHILD;
            seen = kept ? (own_log || !children_left ? 'h' : 'w') : (own_log && !children_left ? 'n' : 'h');
            const char line[] = "arrives\n";
            if (write(STDOUT_FILENO, line, sizeof line - 1) != sizeof line - 1) seen = 'h';
            keeper.end();
        }
        (void)!write(kReport, &seen, 1);
        std::_Exit(0);
    }
    close(report[1]);
    char seen = 0;
    if (read(report[0], &seen, 1) != 1) seen = 'h';
    close(report[0]);
    waitpid(program, nullptr, 0);
    return seen;
}

// Whatever fails as the keeper is set up (a descriptor that cannot be
// made, a stream that cannot be moved), it is set up whole or not at all.
TEST(DescriptorKeeper, IsSetUpWholeOrNotAtAll) {
    std::string pattern = (fs::temp_directory_path() / "zelvo-keeper-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path log = fs::path(pattern) / "launcher.log";
    // At most so many descriptors, from none to spare up to plenty.
    constexpr int kFewest = 4;
    constexpr int kPlenty = 40;
    int whole = 0;
    for (int limit = kFewest; limit <= kPlenty; ++limit) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " descriptors");
        const char seen = set_up_of_keeper(log, [limit] {
            rlimit few{};
            getrlimit(RLIMIT_NOFILE, &few);
            few.rlim_cur = static_cast<rlim_t>(limit);
            return setrlimit(RLIMIT_NOFILE, &few) == 0;
        });
        EXPECT_TRUE(seen == 'w' || seen == 'n') << seen;
        whole += seen == 'w';
    }
    EXPECT_GT(whole, 0) << "no limit left room for a keeper";
    for (int stream = 0; stream < 3; ++stream) {
        SCOPED_TRACE("moving a stream onto " + std::to_string(stream) + " fails");
        EXPECT_EQ(set_up_of_keeper(log, [stream] { return refuse_moves_onto(stream); }), 'n');
    }
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace zelvo
