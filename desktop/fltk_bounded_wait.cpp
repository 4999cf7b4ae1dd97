/*
 * Bounds waits on the desktop: `wait_until` runs the toolkit's event loop in slices, asking `done`
 * before each one until it is true or the deadline passes, and `is_viewable` asks the X server for
 * the window's map state.
 */
#include "desktop/fltk_bounded_wait.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdint>

#include "process/monotonic_clock.h"

namespace zelvo {

namespace {

// How often `done` is asked again when no event comes in between.
constexpr std::int64_t kPollUs = 50'000;

}  // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const std::int64_t deadline = monotonic_now_us() + std::chrono::microseconds(limit).count();
    for (;;) {
        if (done()) return true;
        const std::int64_t left = deadline - monotonic_now_us();
        if (left <= 0) return false;
        // A slice is at most `kPollUs` and never past the deadline: with 120 ms left, the slices
        // are at most 50, 50 and 20 ms.
        Fl::wait(static_cast<double>(std::min(kPollUs, left)) / 1e6);
    }
}

bool is_viewable(Fl_Window& window) {
    if (!window.shown()) return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(fl_display, fl_xid(&window), &attributes) && attributes.map_state == IsViewable;
}

}  // namespace zelvo
