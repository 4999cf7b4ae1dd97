#include "desktop/fltk_stay_on_top.h"

#include <FL/Fl.H>

#include <chrono>

namespace zelvo {

namespace {

// A window that raises itself whenever it is covered, as the saver does,
// would fight it for the top without end; the saver gives way this long
// between two raises, well within a frame tick of 100 ms.
constexpr std::int64_t kMinRaiseGapUs = 50'000;

std::int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

StayOnTop::StayOnTop(Fl_Window& saver)
    : saver_(saver),
      saver_xid_(fl_xid(&saver)),
      root_(RootWindow(fl_display, fl_screen)),
      root_mask_before_(0),
      limiter_(kMinRaiseGapUs) {
    // Two ways to learn that something covers the saver: the server tells a
    // window when it is obscured, but not under a compositing manager, where
    // every window counts as fully visible; and it tells whoever watches the
    // root of every window mapped or restacked there. Both only wake the
    // program when something happens.
    XWindowAttributes attributes{};
    XGetWindowAttributes(fl_display, saver_xid_, &attributes);
    XSelectInput(fl_display, saver_xid_, attributes.your_event_mask | VisibilityChangeMask);
    XGetWindowAttributes(fl_display, root_, &attributes);
    root_mask_before_ = attributes.your_event_mask;
    XSelectInput(fl_display, root_, root_mask_before_ | SubstructureNotifyMask);
    Fl::add_system_handler(&StayOnTop::on_x_event, this);
    // Whatever opened while the window was being set up.
    restack();
}

StayOnTop::~StayOnTop() {
    Fl::remove_system_handler(&StayOnTop::on_x_event);
    Fl::remove_timeout(&StayOnTop::on_raise_due, this);
    if (fl_display) XSelectInput(fl_display, root_, root_mask_before_);
}

void StayOnTop::keep_below(Window box) {
    box_ = box;
    held_ = false;
    restack();
}

void StayOnTop::keep_on_top() {
    box_ = 0;
    held_ = false;
    covered();
}

int StayOnTop::on_x_event(void* event, void* self) {
    auto& keeper = *static_cast<StayOnTop*>(self);
    const XEvent& e = *static_cast<const XEvent*>(event);
    switch (e.type) {
        case VisibilityNotify:
            if (e.xvisibility.window == keeper.saver_xid_ && e.xvisibility.state != VisibilityUnobscured)
                keeper.covered();
            break;
        // A window of the root came up or changed its place in the stack.
        case MapNotify:
            if (e.xmap.event == keeper.root_ && e.xmap.window != keeper.saver_xid_) keeper.covered();
            break;
        case ConfigureNotify:
            if (e.xconfigure.event == keeper.root_ && e.xconfigure.window != keeper.saver_xid_) keeper.covered();
            break;
        default:
            break;
    }
    return 0;   // the toolkit still sees every event
}

void StayOnTop::covered() {
    if (held_) return;
    const auto wait = limiter_.request(now_us());
    if (!wait) return;   // a raise is due already
    if (*wait == 0) {
        restack();
        return;
    }
    Fl::add_timeout(static_cast<double>(*wait) / 1e6, &StayOnTop::on_raise_due, this);
}

void StayOnTop::on_raise_due(void* self) { static_cast<StayOnTop*>(self)->restack(); }

void StayOnTop::restack() {
    Fl::remove_timeout(&StayOnTop::on_raise_due, this);
    limiter_.raised(now_us());
    if (held_ || !saver_.shown()) return;
    const Window box_top = box_ ? top_level_of(box_) : 0;
    if (box_top) {
        XWindowChanges changes{};
        changes.sibling = box_top;
        changes.stack_mode = Below;
        XConfigureWindow(fl_display, saver_xid_, CWSibling | CWStackMode, &changes);
    } else {
        XRaiseWindow(fl_display, saver_xid_);
    }
    XFlush(fl_display);
}

Window StayOnTop::top_level_of(Window window) const {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(fl_display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root_ || parent == 0) return window;
        window = parent;
    }
}

}  // namespace zelvo
