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

#include "desktop/descriptor_keeper.h"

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

bool any_descriptor_on(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == file) return true;
    }
    return false;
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
        const pid_t program = fork();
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
            const char held = !kept ? 'k' : any_descriptor_on(log) ? 'h' : 'n';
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

}  // namespace
}  // namespace zelvo
