// The one seam between the saver and the outside world. The engine talks to
// the desktop only through this interface; the real program implements it on
// FLTK, the tests and the trace tool on a virtual clock.
#pragma once

#include <cstdint>
#include <string>

#include "engine/settings.h"

namespace zelvo {

// The window's handlers, as the platform delivers events to them.
class SaverEvents {
public:
    virtual ~SaverEvents() = default;
    virtual void on_got_focus() = 0;
    virtual void on_key_down() = 0;
    virtual void on_lost_focus() = 0;
    virtual void on_mouse_down() = 0;
    virtual void on_mouse_move() = 0;
    virtual void on_tick() = 0;
};

class SaverWindow;

// Why the program ends at once.
enum class EndCause { Key, Click, Move, Error, Done };

class Platform {
public:
    virtual ~Platform() = default;

    // Clock: a monotonic reading in microseconds, for measuring pauses.
    virtual std::int64_t monotonic_us() = 0;

    // Random numbers: seeding from the clock, uniform single-precision values in [0, 1).
    virtual void seed_random_from_clock() = 0;
    virtual float next_random() = 0;

    // Processes the pending events once: timer ticks, input, focus changes,
    // redrawing. May wait for the next event, but not past `deadline_us`
    // (a monotonic_us() reading).
    virtual void process_events(std::int64_t deadline_us) = 0;

    // Extents in twips of the saver window, which covers the whole screen,
    // and of the screen.
    virtual float window_top() = 0;
    virtual float window_width() = 0;
    virtual float window_height() = 0;
    virtual float screen_width() = 0;
    virtual float screen_height() = 0;

    // A modal message box with one OK button, captioned with the application title.
    virtual void message_box(const std::string& text) = 0;

    // Ends the program at once; no further handler runs.
    [[noreturn]] virtual void end_program(int status, EndCause cause) = 0;

    // Whether another saver of this user is already running. A real platform
    // takes the lock here and keeps it for the rest of the run.
    virtual bool another_instance_running() = 0;

    // Shows the saver window over the whole screen; the window's got-focus
    // event starts the player, which runs inside this call until the program
    // ends, so a real platform never returns from it.
    virtual void show_saver_modal(SaverWindow& window) = 0;

    // Shows the options dialog without waiting.
    virtual void show_options_dialog() = 0;

    // The player's one read of the settings file: its first item. A real
    // platform reads the file once, ahead of time, and closes it at once;
    // this hands on what it read. Throws settings::Error when the file is
    // there but cannot be read.
    virtual settings::Item read_settings() = 0;
};

}  // namespace zelvo
