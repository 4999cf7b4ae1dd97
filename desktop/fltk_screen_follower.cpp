#include "desktop/fltk_screen_follower.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace zelvo {

ScreenBox all_monitors_box() {
    ScreenBox box;
    const int count = Fl::screen_count();
    int right = 0, bottom = 0;
    for (int n = 0; n < count; ++n) {
        int x, y, w, h;
        Fl::screen_xywh(x, y, w, h, n);
        if (n == 0 || x < box.x) box.x = x;
        if (n == 0 || y < box.y) box.y = y;
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    }
    box.w = right - box.x;
    box.h = bottom - box.y;
    return box;
}

ScreenFollower::ScreenFollower(Fl_Window& window) : window_(window), xid_(fl_xid(&window)) {
    // The server tells every window that asks of each change of the screen's
    // size and of its monitors' outputs and places. The toolkit asks on the
    // root, for its list of monitors; the saver asks on its own window, so
    // that it learns of a change whoever else handles the root's events.
    int error_base = 0;
    if (XRRQueryExtension(fl_display, &randr_event_base_, &error_base)) {
        XRRSelectInput(fl_display, xid_, RRScreenChangeNotifyMask);
    } else {
        randr_event_base_ = -1;
    }
    Fl::add_system_handler(&ScreenFollower::on_x_event, this);
    // Whatever changed while the window was being set up.
    follow();
}

ScreenFollower::~ScreenFollower() {
    Fl::remove_system_handler(&ScreenFollower::on_x_event);
    Fl::remove_timeout(&ScreenFollower::on_follow_due, this);
}

int ScreenFollower::on_x_event(void* event, void* self) {
    auto& follower = *static_cast<ScreenFollower*>(self);
    auto& e = *static_cast<XEvent*>(event);
    if (follower.randr_event_base_ < 0 || e.type != follower.randr_event_base_ + RRScreenChangeNotify) return 0;
    if (e.xany.window != follower.xid_) {
        // The toolkit's own, on the root: it brings its list of monitors up
        // to date itself, and the window follows once it has.
        follower.follow_soon();
        return 0;
    }
    // Ours: the display's idea of the screen's size and the toolkit's list
    // of monitors are brought up to date here, as the toolkit would.
    XRRUpdateConfiguration(&e);
    Fl::call_screen_init();
    follower.follow_soon();
    return 1;
}

void ScreenFollower::follow_soon() {
    // One change brings a burst of events; the window follows once, as soon
    // as the events in hand are handled.
    if (!Fl::has_timeout(&ScreenFollower::on_follow_due, this))
        Fl::add_timeout(0.0, &ScreenFollower::on_follow_due, this);
}

void ScreenFollower::on_follow_due(void* self) { static_cast<ScreenFollower*>(self)->follow(); }

void ScreenFollower::follow() {
    const ScreenBox box = all_monitors_box();
    if (box.w <= 0 || box.h <= 0) return;
    if (box == ScreenBox{window_.x(), window_.y(), window_.w(), window_.h()}) return;
    // The toolkit moves the window on the server and repaints it whole; the
    // new part of the screen is painted black with the rest.
    window_.resize(box.x, box.y, box.w, box.h);
}

}  // namespace zelvo
