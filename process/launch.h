// What a launcher hands the program besides its arguments: the standard
// streams, the signals' dispositions and mask, and limits. An idle-time
// launcher or a daemon may hand it closed streams, blocked signals or a
// file-size limit; none of them may disable the saver or leave a process
// or a lock of it behind.
#pragma once

#include <signal.h>

#include <array>

namespace zelvo {

// The standard streams, input, output and errors: descriptors 0 to 2.
inline constexpr int kStandardStreams = 3;

// The signals that end a program by default and that a user, a session or
// a launcher sends to end it.
inline constexpr std::array<int, 7> kEndingSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};

// Call first thing in main, before anything opens a file, a pipe or the
// display:
// - a closed standard stream is opened on the null device, so that no file
//   the program opens lands on 0, 1 or 2 and is taken for one; where that
//   cannot be done, the program ends with a line and status 1;
// - every other descriptor the launcher left open is closed, so that the
//   display connection and every file get low numbers (the toolkit's wait
//   watches none above FD_SETSIZE), and nothing the launcher left open (a
//   log on a file system that stalls) holds the program's end;
// - a write past the file-size limit fails with an error, which the program
//   reports, rather than killing it (SIGXFSZ ignored);
// - the ending signals are unblocked; those the launcher ignores stay
//   ignored.
void settle_launch_state();

// Installs `handler` for each ending signal whose disposition is still the
// default: one that the launcher ignores (nohup, a shell's background job)
// stays ignored. The handler is reset to the default as it runs.
void handle_ending_signals(void (*handler)(int));

// Holds the ending signals off while it lives: one that arrives meanwhile
// takes effect once it is gone. For the short life of something that must
// not be left behind half done.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace zelvo
