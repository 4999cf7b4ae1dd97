#include "desktop/fltk_lost_window_errors.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zelvo {

namespace {

// The saver's latest windows: a request about an older one is long past
// by the time the next is made, so a few are plenty.
constexpr std::size_t kWindowsKept = 4;

// Xlib calls the handler without a context of the program's own.
std::array<Window, kWindowsKept> watched{};
std::size_t next_slot = 0;
XErrorHandler handler_before = nullptr;

int on_error(Display* display, XErrorEvent* error) {
    const bool gone_window = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone_window && error->resourceid != 0 &&
        std::find(watched.begin(), watched.end(), error->resourceid) != watched.end())
        return 0;
    return handler_before ? handler_before(display, error) : 0;
}

}  // namespace

void pass_over_errors_once_gone(Window window) {
    if (!handler_before) handler_before = XSetErrorHandler(&on_error);
    watched[next_slot] = window;
    next_slot = (next_slot + 1) % kWindowsKept;
}

}  // namespace zelvo
