#include "desktop/fltk_input_grab.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "desktop/fltk_bounded_wait.h"

namespace zelvo {

namespace {

// Often enough that the window has its input within a tick of the other
// client letting go, seldom enough to cost nothing while it waits.
constexpr double kRetrySeconds = 0.1;
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

InputGrab::InputGrab(Fl_Window& window, Devices devices) : window_(window), devices_(devices) {}

InputGrab::~InputGrab() { release(); }

void InputGrab::take() {
    wanted_ = true;
    if (try_grabs()) return;
    // The focus goes to the window whoever holds the keyboard: keys pressed
    // meanwhile are the holder's, those after it lets go are the window's.
    // Once the window has the keyboard, it has the focus already.
    if (!keyboard_ && is_viewable(window_)) XSetInputFocus(fl_display, fl_xid(&window_), RevertToParent, CurrentTime);
    Fl::add_timeout(kRetrySeconds, &InputGrab::on_retry, this);
}

void InputGrab::release() {
    Fl::remove_timeout(&InputGrab::on_retry, this);
    wanted_ = false;
    if (!fl_display || !(keyboard_ || pointer_)) return;
    if (keyboard_) XUngrabKeyboard(fl_display, CurrentTime);
    if (pointer_) XUngrabPointer(fl_display, CurrentTime);
    XFlush(fl_display);
    keyboard_ = pointer_ = false;
}

void InputGrab::on_retry(void* self) {
    auto& grab = *static_cast<InputGrab*>(self);
    if (grab.wanted_ && !grab.try_grabs()) Fl::repeat_timeout(kRetrySeconds, &InputGrab::on_retry, self);
}

bool InputGrab::try_grabs() {
    // A window not on the screen yet cannot be grabbed for; it will be soon.
    if (!window_.shown()) return false;
    const Window xid = fl_xid(&window_);
    if (!keyboard_) {
        keyboard_ = XGrabKeyboard(fl_display, xid, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        // Whatever took the focus while another client held the keyboard
        // gives it back now.
        if (keyboard_) XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
    }
    if (!pointer_ && devices_ == Devices::keyboard_and_pointer) {
        pointer_ = XGrabPointer(fl_display, xid, True, kPointerEvents, GrabModeAsync, GrabModeAsync, None,
                                None, CurrentTime) == GrabSuccess;
    }
    XFlush(fl_display);
    return held();
}

}  // namespace zelvo
