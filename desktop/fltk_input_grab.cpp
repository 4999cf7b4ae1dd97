#include "desktop/fltk_input_grab.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdint>

#include "desktop/fltk_bounded_wait.h"
#include "process/monotonic_clock.h"

namespace zelvo {

namespace {

// Often enough that the window has its input within a tick of the other
// client letting go, seldom enough to cost nothing while it waits.
constexpr double kRetrySeconds = 0.1;
constexpr std::int64_t kRetryUs = 100'000;
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Handles the toolkit's events until `until_us` has come.
void wait_until_time(std::int64_t until_us) {
    for (std::int64_t left = until_us - monotonic_now_us(); left > 0; left = until_us - monotonic_now_us())
        Fl::wait(static_cast<double>(left) / 1e6);
}

}  // namespace

InputGrab::InputGrab(Fl_Window& window, Devices devices) : window_(window), devices_(devices) {}

InputGrab::~InputGrab() { release(); }

bool InputGrab::take_ahead(std::optional<std::chrono::milliseconds> limit) {
    const std::int64_t start = monotonic_now_us();
    const std::int64_t deadline = limit ? start + std::chrono::microseconds(*limit).count() : INT64_MAX;
    for (std::int64_t next_try = start;; next_try += kRetryUs) {
        if (try_ahead()) return true;
        if (next_try + kRetryUs > deadline) return false;
        wait_until_time(next_try + kRetryUs);
    }
}

bool InputGrab::try_ahead() {
    if (held()) return true;
    const Window root = RootWindow(fl_display, fl_screen);
    // Events that come meanwhile go to the root; until the window shows,
    // nothing of the program looks at them, as nothing shows that they
    // could be meant for.
    const bool keyboard =
        XGrabKeyboard(fl_display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = devices_ == Devices::keyboard ||
                         (keyboard && XGrabPointer(fl_display, root, False, kPointerEvents, GrabModeAsync,
                                                   GrabModeAsync, None, None, CurrentTime) == GrabSuccess);
    set_ahead(keyboard && pointer);
    // All or nothing: the keyboard alone would take the keys of a user who
    // still sees the desktop, a menu open on it, say.
    if (keyboard && !ahead_) XUngrabKeyboard(fl_display, CurrentTime);
    XFlush(fl_display);
    return ahead_;
}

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
    if (!fl_display || !(keyboard_ || pointer_ || ahead_)) return;
    // A client has one grab of each device, wherever it was taken.
    if (keyboard_ || ahead_) XUngrabKeyboard(fl_display, CurrentTime);
    if (pointer_ || ahead_) XUngrabPointer(fl_display, CurrentTime);
    XFlush(fl_display);
    keyboard_ = pointer_ = false;
    set_ahead(false);
}

void InputGrab::set_ahead(bool ahead) {
    if (ahead == ahead_) return;
    ahead_ = ahead;
    if (ahead_)
        Fl::add_system_handler(&InputGrab::on_ahead_event, this);
    else
        Fl::remove_system_handler(&InputGrab::on_ahead_event);
}

int InputGrab::on_ahead_event(void* event, void* self) {
    auto& grab = *static_cast<InputGrab*>(self);
    const XEvent& e = *static_cast<const XEvent*>(event);
    if (!grab.ahead_ || !grab.window_.shown() || e.xany.window != RootWindow(fl_display, fl_screen)) return 0;
    if (e.type == KeyPress) {
        grab.window_.handle(FL_KEYDOWN);
        return 1;
    }
    // Buttons 4 to 7 are the wheel's.
    if (e.type == ButtonPress && e.xbutton.button <= Button3) {
        grab.window_.handle(FL_PUSH);
        return 1;
    }
    return 0;
}

void InputGrab::on_retry(void* self) {
    auto& grab = *static_cast<InputGrab*>(self);
    if (grab.wanted_ && !grab.try_grabs()) Fl::repeat_timeout(kRetrySeconds, &InputGrab::on_retry, self);
}

bool InputGrab::try_grabs() {
    // A window not on the screen yet cannot be grabbed for; it will be soon.
    // Until then whatever is held ahead stays on the root.
    if (!window_.shown()) return false;
    const Window xid = fl_xid(&window_);
    // A grab that this program holds already moves to the window.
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
    const bool all = keyboard_ && (pointer_ || devices_ == Devices::keyboard);
    if (all) set_ahead(false);
    XFlush(fl_display);
    return all;
}

}  // namespace zelvo
