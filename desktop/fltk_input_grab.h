// Takes the keyboard, and the pointer if asked, for one window, and keeps
// them. Another client may hold either when the window comes up (an open
// menu, a drag in progress, a window manager's switcher): the grab then
// waits its turn, trying again at a modest rate from the toolkit's timer
// until everything asked for is held, and sleeps from then on.
#pragma once

#include <FL/Fl_Window.H>

namespace zelvo {

class InputGrab {
public:
    enum class Devices { keyboard, keyboard_and_pointer };

    InputGrab(Fl_Window& window, Devices devices);
    ~InputGrab();
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // From now on hold what was asked for, as soon as it is free, and give
    // the window the focus.
    void take();
    // Gives back whatever is held and stops trying, until the next `take`.
    void release();

    bool held() const { return keyboard_ && (pointer_ || devices_ == Devices::keyboard); }

private:
    static void on_retry(void* self);
    // One try at whatever is not held yet; true once all of it is.
    bool try_grabs();

    Fl_Window& window_;
    Devices devices_;
    bool wanted_ = false;
    bool keyboard_ = false;
    bool pointer_ = false;
};

}  // namespace zelvo
