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
#include <sys/syscall.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "process/descriptor_keeper.h"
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

}  // namespace
}  // namespace zelvo
