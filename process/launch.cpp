/*
 * Puts the state a launcher hands over in order, and manages the ending signals.
 * settle_launch_state fills closed standard streams from the null device, closes every higher
 * descriptor, ignores SIGXFSZ and unblocks the ending signals. handle_ending_signals and
 * EndingSignalsHeld work on the same set, built by ending_set.
 */
#include "process/launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "process/descriptor_closing.h"
#include "process/log_line.h"

namespace zelvo {

namespace {

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

void settle_launch_state() {
    for (int stream = 0; stream < kStandardStreams; ++stream) {
        // Only a stream reported closed (EBADF) is filled; an open one, or one whose check fails
        // otherwise, is left alone.
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor: this stream's, as those below it are open.
        const int fd = ::open("/dev/null", O_RDWR);
        // Opened on the stream's own number, so it is in place already and must not be closed.
        if (fd == stream) continue;
        if (fd < 0 || ::dup2(fd, stream) != stream) {
            // Left closed, the stream would be whatever the program opens
            // next: its display connection, its lock.
            write_log_line(std::string("Cannot open a closed standard stream on /dev/null: ") + std::strerror(errno));
            std::_Exit(1);
        }
        ::close(fd);
    }
    close_descriptors(kStandardStreams, INT_MAX);
    ::signal(SIGXFSZ, SIG_IGN);
    const sigset_t ending = ending_set();
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

void handle_ending_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        // A siginfo handler, another handler or an ignored signal stays as the launcher set it.
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = ending_set();
    ::sigprocmask(SIG_BLOCK, &ending, &previous_);
}

// Restores the whole earlier mask, so a signal blocked before stays blocked.
EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zelvo
