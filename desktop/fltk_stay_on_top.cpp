#include "desktop/fltk_stay_on_top.h"

#include <FL/Fl.H>

#include "process/monotonic_clock.h"

namespace zelvo {

namespace {

// A window that raises itself whenever it is covered, as the saver does,
// would fight it for the top without end; the saver gives way this long
// between two raises, well within a frame tick of 100 ms.
constexpr std::int64_t kMinRaiseGapUs = 50'000;

// The window that an event of the root's substructure is about, or 0 for
// any other event.
Window child_of_root_event(const XEvent& e) {
    switch (e.type) {
        case CreateNotify: return e.xcreatewindow.window;
        case DestroyNotify: return e.xdestroywindow.window;
        case MapNotify: return e.xmap.window;
        case UnmapNotify: return e.xunmap.window;
        case ConfigureNotify: return e.xconfigure.window;
        case ReparentNotify: return e.xreparent.window;
        case GravityNotify: return e.xgravity.window;
        case CirculateNotify: return e.xcirculate.window;
        default: return 0;
    }
}

}  // namespace

StayOnTop::StayOnTop(Fl_Window& saver)
    : saver_(saver),
      saver_xid_(fl_xid(&saver)),
      root_(RootWindow(fl_display, fl_screen)),
      root_mask_before_(0),
      saver_mask_before_(0),
      limiter_(kMinRaiseGapUs) {
    // Two ways to learn that something covers the saver: the server tells a
    // window when it is obscured, but not under a compositing manager, where
    // every window counts as fully visible; and it tells whoever watches the
    // root of every window mapped or restacked there. Both only wake the
    // program when something happens.
    watch_saver();
    XWindowAttributes attributes{};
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

void StayOnTop::watch_saver() {
    saver_xid_ = fl_xid(&saver_);
    XWindowAttributes attributes{};
    XGetWindowAttributes(fl_display, saver_xid_, &attributes);
    saver_mask_before_ = attributes.your_event_mask;
    XSelectInput(fl_display, saver_xid_, saver_mask_before_ | VisibilityChangeMask);
}

void StayOnTop::window_remade() {
    destroyed_ = false;
    watch_saver();
}

void StayOnTop::window_back() {
    taken_away_ = return_due_ = false;
    above_of_.clear();
    restack();
}

void StayOnTop::keep_below(Fl_Window& box) {
    forget_box();
    if (box.shown()) {
        box_ = &box;
        box_xid_ = fl_xid(&box);
    }
    held_ = false;
    restack();
}

void StayOnTop::keep_on_top() {
    forget_box();
    held_ = false;
    covered();
}

void StayOnTop::forget_box() {
    box_ = nullptr;
    box_xid_ = 0;
}

bool StayOnTop::is_root_substructure_event(const XEvent& e) const {
    const Window child = child_of_root_event(e);
    return e.xany.window == root_ && child != 0 && child != root_;
}

int StayOnTop::on_x_event(void* event, void* self) {
    auto& keeper = *static_cast<StayOnTop*>(self);
    const XEvent& e = *static_cast<const XEvent*>(event);
    if (e.type == DestroyNotify && e.xany.window == keeper.saver_xid_) {
        // The saver's own notice that another client destroyed its window.
        // The toolkit would end the program as for a close request, and
        // would then forget the window in a way that can crash it; the
        // window is made anew instead, as the notice on the root tells.
        return 1;
    }
    if (e.type == VisibilityNotify && e.xvisibility.window == keeper.saver_xid_) {
        if (e.xvisibility.state != VisibilityUnobscured) keeper.covered();
        return (keeper.saver_mask_before_ & VisibilityChangeMask) ? 0 : 1;
    }
    if (!keeper.is_root_substructure_event(e)) return 0;
    keeper.on_root_event(e);
    // The saver asked for these for itself; what the toolkit had asked of
    // the root before, it still gets.
    return (keeper.root_mask_before_ & SubstructureNotifyMask) ? 0 : 1;
}

void StayOnTop::on_root_event(const XEvent& e) {
    const Window window = child_of_root_event(e);
    switch (e.type) {
        case MapNotify:
            // A window comes up where it was made or last put: on top, for
            // one made while the saver runs.
            if (!is_ours(window) && above_saver(window)) covered();
            break;
        case ConfigureNotify: {
            // Only a new place in the stack can cover the saver; moving or
            // resizing a window beneath it cannot, and costs no question to
            // the server when the window is told to lie where it last lay.
            const Window above = e.xconfigure.above;
            const auto known = above_of_.find(window);
            if (known != above_of_.end() && known->second == above) break;
            // Anything else is, or may be, a new place; and a window's new
            // place changes, unheard of, the places of those next to it (the
            // saver risen over a window leaves that one on a new sibling,
            // and a raise onto the saver again looks like no change), so
            // all that was known of places is forgotten.
            above_of_.clear();
            above_of_[window] = above;
            if (is_ours(window)) break;
            if (is_ours(above) || above_saver(window)) covered();
            break;
        }
        case CirculateNotify:
            above_of_.clear();
            if (!is_ours(window) && e.xcirculate.place == PlaceOnTop) covered();
            break;
        case UnmapNotify:
        case DestroyNotify:
            if (box_xid_ && window == box_xid_) forget_box();
            if (window == saver_xid_) {
                // Another client took the saver's window off the screen, and
                // with it the saver's grabs.
                taken_away_ = true;
                destroyed_ = destroyed_ || e.type == DestroyNotify;
                covered();
            }
            if (e.type == DestroyNotify) above_of_.clear();
            break;
        case ReparentNotify:
            // Into a window manager's frame: from now on its frame is the
            // root's child, and the window is destroyed there, where the
            // saver does not hear of it. Back on the root, it lies on top.
            above_of_.clear();
            if (e.xreparent.parent == root_ && !is_ours(window)) covered();
            break;
        default:
            break;
    }
}

void StayOnTop::covered() {
    if (held_) return;
    const auto wait = limiter_.request(monotonic_now_us());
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
    limiter_.raised(monotonic_now_us());
    if (held_) return;
    if (taken_away_) {
        // Nothing to raise: the platform shows the window again.
        return_due_ = true;
        return;
    }
    if (!saver_.shown()) return;
    if (box_open()) {
        XRaiseWindow(fl_display, box_xid_);
        XWindowChanges changes{};
        changes.sibling = box_xid_;
        changes.stack_mode = Below;
        XConfigureWindow(fl_display, saver_xid_, CWSibling | CWStackMode, &changes);
    } else {
        XRaiseWindow(fl_display, saver_xid_);
    }
    XFlush(fl_display);
}

bool StayOnTop::above_saver(Window window) const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, root_, &root, &parent, &children, &count)) return false;
    // The root's children from the bottom of the stack to the top.
    bool saver_seen = false, above = false;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == saver_xid_) saver_seen = true;
        if (children[i] == window) {
            above = saver_seen;
            break;
        }
    }
    if (children) XFree(children);
    return above;
}

}  // namespace zelvo
