#include "desktop/display_connection.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "process/log_line.h"

namespace zelvo {

namespace {

// How long the display's opening, the server's answer included, may take.
constexpr int kAnswerLimitSeconds = 10;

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

// The lines the program ends with when the wait runs out, made before it:
// the signal handler that writes one may only write. Only the last round
// trip is the server's alone; the toolkit's opening also reads files (the
// display's authority, the locale's), so a wait that runs out there blames
// nobody.
std::string opening_late_line;
std::string answer_late_line;
volatile std::sig_atomic_t awaiting_answer = 0;

void on_no_answer(int) {
    const std::string& line = awaiting_answer ? answer_late_line : opening_late_line;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

// Ends the program unless it is disarmed in time. Its signal is, while it
// lives, the program's own: whatever the launcher did with it (ignored it,
// blocked it) changes nothing here, and is as it was afterwards. A timer
// of its own, with a signal nobody else uses, where one can be made; where
// none can (a pending-signal limit of 0 refuses every timer), the alarm
// clock. Where neither can be armed nothing would bound the wait, so the
// program ends at once.
class AnswerDeadline {
public:
    explicit AnswerDeadline(int seconds) {
        signal_ = SIGRTMIN;
        take_signal();
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = signal_;
        itimerspec when{};
        when.it_value.tv_sec = seconds;
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0) {
            timer_armed_ = ::timer_settime(timer_, 0, &when, nullptr) == 0;
            if (timer_armed_) return;
            ::timer_delete(timer_);
        }
        give_signal_back();
        signal_ = SIGALRM;
        take_signal();
        itimerval alarm{};
        alarm.it_value.tv_sec = seconds;
        alarm_armed_ = ::setitimer(ITIMER_REAL, &alarm, &previous_alarm_) == 0;
        if (alarm_armed_) return;
        write_log_line("Cannot open the display " + display_name() + ": no timer can bound the wait for it");
        std::_Exit(1);
    }
    ~AnswerDeadline() {
        if (timer_armed_) ::timer_delete(timer_);
        if (alarm_armed_) ::setitimer(ITIMER_REAL, &previous_alarm_, nullptr);
        give_signal_back();
    }
    AnswerDeadline(const AnswerDeadline&) = delete;
    AnswerDeadline& operator=(const AnswerDeadline&) = delete;

private:
    void take_signal() {
        struct sigaction action {};
        action.sa_handler = &on_no_answer;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal_, &action, &previous_action_);
        sigset_t own;
        sigemptyset(&own);
        sigaddset(&own, signal_);
        ::pthread_sigmask(SIG_UNBLOCK, &own, &previous_mask_);
    }
    void give_signal_back() {
        ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        ::sigaction(signal_, &previous_action_, nullptr);
    }

    int signal_ = 0;
    timer_t timer_{};
    bool timer_armed_ = false;
    bool alarm_armed_ = false;
    itimerval previous_alarm_{};
    struct sigaction previous_action_ {};
    sigset_t previous_mask_{};
};

}  // namespace

std::string toolkit_text(const char* format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

void name_toolkit_messages() {
    Fl::warning = named_warning;
    Fl::error = named_warning;
    Fl::fatal = named_fatal;
}

void open_display_or_end() {
    if (fl_display) return;
    const std::string cannot = "Cannot open the display " + display_name();
    const std::string within = " within " + std::to_string(kAnswerLimitSeconds) + " seconds";
    opening_late_line = log_line(cannot + ": its opening did not end" + within) + '\n';
    answer_late_line = log_line(cannot + ": it did not answer" + within) + '\n';
    const AnswerDeadline deadline(kAnswerLimitSeconds);
    // The toolkit's own opening sets up the locale and its handlers of the
    // server's errors with it; one that fails is a fatal error of the
    // toolkit's, which ends the program with a named line.
    fl_open_display();
    // One round trip at its end shows that the server still answers.
    awaiting_answer = 1;
    XSync(fl_display, False);
}

}  // namespace zelvo
