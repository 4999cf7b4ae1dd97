// Another user for the tests that need one: run as root (as CI runs them), a
// child process that drops to `nobody` and does what a test asks of it.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/fork_flushed.h"

namespace zelvo::test {

inline constexpr uid_t kOtherUser = 65534;    // nobody
inline constexpr gid_t kOtherGroup = 65534;   // nogroup

// Only root can act as another user.
inline bool can_become_other_user() { return ::geteuid() == 0; }

// A child process running as the other user, or as this one where a test
// needs a second holder of something rather than a second user. It runs
// `act` and answers with the text `act` returns, then stays, keeping
// whatever it has open, until this object goes; then it is killed. No wait
// for it is unbounded.
class OtherUserProcess {
public:
    enum class As { OtherUser, ThisUser };

    explicit OtherUserProcess(const std::function<std::string()>& act, As as = As::OtherUser) {
        int channel[2];
        if (::pipe(channel) != 0) {
            answer_ = "(no pipe)";
            return;
        }
        pid_ = fork_flushed();
        if (pid_ == 0) {
            ::close(channel[0]);
            std::string text = "(cannot become the other user)";
            if (as == As::ThisUser ||
                (::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0))
                text = act();
            (void)!::write(channel[1], text.data(), text.size());
            ::close(channel[1]);
            for (;;) ::pause();
        }
        ::close(channel[1]);
        if (pid_ < 0) {
            ::close(channel[0]);
            answer_ = "(no child)";
            return;
        }
        read_answer(channel[0]);
        ::close(channel[0]);
    }
    ~OtherUserProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    const std::string& answer() const { return answer_; }

private:
    void read_answer(int fd) {
        constexpr auto kAnswerTime = std::chrono::seconds(10);
        const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                answer_ += "(no answer in time)";
                return;
            }
            char buffer[512];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return;
            answer_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    std::string answer_;
};

}  // namespace zelvo::test
