// Takes the keyboard, and the pointer if asked, for one window, and keeps
// them. Another client may hold either when the window comes up (an open
// menu, a drag in progress, a window manager's switcher): the grab then
// waits its turn, trying again at a modest rate from the toolkit's timer
// until everything asked for is held, and sleeps from then on.
//
// A window that must not show before its input is its own (the saver's,
// which hides the desktop) takes everything ahead, on the root window, and
// moves it to itself once it is on the screen.
#pragma once

#include <FL/Fl_Window.H>

#include <chrono>
#include <optional>

namespace zelvo {

class InputGrab {
public:
    enum class Devices { keyboard, keyboard_and_pointer };

    InputGrab(Fl_Window& window, Devices devices);
    ~InputGrab();
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // Before the window shows: takes everything asked for on the root
    // window, all of it or nothing, trying again at the modest rate while
    // another client holds any of it, and handling the toolkit's events
    // meanwhile. Returns whether it holds everything within `limit` (with
    // none, it waits as long as it takes).
    bool take_ahead(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // From now on hold what was asked for on the window, as soon as it is
    // free, and give the window the focus. What `take_ahead` holds moves to
    // the window at once, once the window is on the screen.
    void take();
    // Gives back whatever is held and stops trying, until the next `take`.
    void release();

    bool held() const { return ahead_ || (keyboard_ && (pointer_ || devices_ == Devices::keyboard)); }

private:
    static void on_retry(void* self);
    // One try at whatever the window does not hold yet; true once it holds
    // all of it.
    bool try_grabs();
    bool try_ahead();
    // What is held ahead reaches the window once it shows, before the grabs
    // move: a press in between is the user's answer to what they see.
    static int on_ahead_event(void* event, void* self);
    void set_ahead(bool ahead);

    Fl_Window& window_;
    Devices devices_;
    bool wanted_ = false;
    bool ahead_ = false;     // everything, on the root window
    bool keyboard_ = false;  // on the window
    bool pointer_ = false;
};

}  // namespace zelvo
