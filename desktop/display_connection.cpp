#include "desktop/display_connection.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "process/log_line.h"

namespace zelvo {

namespace {

// How long the server may take to accept the program.
constexpr int kAnswerLimitSeconds = 10;

std::string toolkit_text(const char* format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

void named_warning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    write_log_line(toolkit_text(format, arguments));
    va_end(arguments);
}

[[noreturn]] void named_fatal(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    write_log_line(toolkit_text(format, arguments));
    va_end(arguments);
    std::_Exit(1);
}

std::string display_name() {
    const char* name = XDisplayName(nullptr);
    return name && name[0] ? name : "(none)";
}

// The line the program ends with when the server does not answer, made
// before the wait: the signal handler that writes it may only write.
std::string late_line;

void on_no_answer(int) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, late_line.data(), late_line.size());
    ::_exit(1);
}

// A timer that ends the program unless it is disarmed in time. Its signal
// is one of the program's own, so nothing the launcher did with the usual
// ones (an ignored or blocked SIGALRM) changes it, and it changes nothing
// of theirs.
class AnswerDeadline {
public:
    explicit AnswerDeadline(int seconds) {
        struct sigaction action {};
        action.sa_handler = &on_no_answer;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal(), &action, &previous_);
        sigset_t own;
        sigemptyset(&own);
        sigaddset(&own, signal());
        ::pthread_sigmask(SIG_UNBLOCK, &own, &previous_mask_);
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = signal();
        armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        itimerspec when{};
        when.it_value.tv_sec = seconds;
        if (armed_) ::timer_settime(timer_, 0, &when, nullptr);
    }
    ~AnswerDeadline() {
        if (armed_) ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        ::sigaction(signal(), &previous_, nullptr);
    }
    AnswerDeadline(const AnswerDeadline&) = delete;
    AnswerDeadline& operator=(const AnswerDeadline&) = delete;

private:
    static int signal() { return SIGRTMIN; }

    timer_t timer_{};
    bool armed_ = false;
    struct sigaction previous_ {};
    sigset_t previous_mask_{};
};

}  // namespace

void name_toolkit_messages() {
    Fl::warning = named_warning;
    Fl::error = named_warning;
    Fl::fatal = named_fatal;
}

void open_display_or_end() {
    if (fl_display) return;
    late_line = log_line("Cannot open the display " + display_name() + ": it did not answer within " +
                         std::to_string(kAnswerLimitSeconds) + " seconds") + '\n';
    const AnswerDeadline deadline(kAnswerLimitSeconds);
    // The toolkit's own opening sets up the locale and its handlers of the
    // server's errors with it; one that fails is a fatal error of the
    // toolkit's, which ends the program with a named line.
    fl_open_display();
    // One round trip at its end shows that the server still answers.
    XSync(fl_display, False);
}

}  // namespace zelvo
