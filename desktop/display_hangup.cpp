#include "desktop/display_hangup.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <sys/socket.h>

#include <csignal>

#include "process/launch.h"

namespace zelvo {

namespace {

// The connection's descriptor, for the signal handler.
volatile std::sig_atomic_t display_fd = -1;

void hang_up(int fd) {
    // A shutdown, not a close: it ends the connection whoever else holds a
    // copy of the descriptor, and at once, whereas the kernel releases the
    // descriptors of an ending process only after it has closed every file.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void on_ending_signal(int signal) {
    hang_up(display_fd);
    // The handler was reset on entry: the signal, raised again, ends the
    // program as it would have without the handler.
    std::raise(signal);
}

}  // namespace

void hang_up_display() {
    if (fl_display) hang_up(ConnectionNumber(fl_display));
}

void hang_up_display_on_ending_signals() {
    if (!fl_display) return;
    display_fd = ConnectionNumber(fl_display);
    handle_ending_signals(&on_ending_signal);
}

}  // namespace zelvo
