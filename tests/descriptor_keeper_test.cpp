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

}  // namespace
}  // namespace zelvo
