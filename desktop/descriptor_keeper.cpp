#include "desktop/descriptor_keeper.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace zelvo {

namespace {

constexpr unsigned kLastDescriptor = ~0U;
constexpr int kStandardStreams = 3;

// The keeper: it ends when its parent does, and only then. A signal sent
// to the whole process group (a terminal's interrupt, a session's hangup)
// ends the parent, which takes the keeper with it.
[[noreturn]] void run_keeper(int fd, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);   // the parent has gone already
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGTSTP,
                             SIGTTIN, SIGTTOU})
        ::signal(signal, SIG_IGN);
    // Every other descriptor goes: the display connection first, which the
    // keeper must never hold while a close waits, then the standard streams.
    if (fd + 1 > kStandardStreams) ::close_range(static_cast<unsigned>(fd) + 1, kLastDescriptor, 0);
    if (fd > kStandardStreams) ::close_range(kStandardStreams, static_cast<unsigned>(fd) - 1, 0);
    for (int stream = 0; stream < kStandardStreams; ++stream)
        if (stream != fd) ::close(stream);
    for (;;) ::pause();
}

}  // namespace

bool DescriptorKeeper::keep(int fd) {
    if (fd < 0 || keeping()) return false;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) run_keeper(fd, parent);
    pid_ = pid;
    ::close(fd);
    return true;
}

void DescriptorKeeper::end() {
    if (!keeping()) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace zelvo
