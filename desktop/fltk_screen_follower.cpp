#include "desktop/fltk_screen_follower.h"

#include <FL/Fl.H>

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

namespace {

// The toolkit's handlers are plain functions: the one follower of the
// program's window, while it exists.
ScreenFollower* current_follower = nullptr;

}  // namespace

ScreenFollower::ScreenFollower(Fl_Window& window) : window_(window) {
    // The toolkit listens for changes of the screen's size and of its
    // monitors on the root; once it has brought its list of monitors up to
    // date it tells every handler, whatever window has the focus.
    current_follower = this;
    Fl::add_handler(&ScreenFollower::on_event);
    // Whatever changed while the window was being set up.
    follow();
}

ScreenFollower::~ScreenFollower() {
    Fl::remove_handler(&ScreenFollower::on_event);
    Fl::remove_timeout(&ScreenFollower::on_follow_due, this);
    current_follower = nullptr;
}

int ScreenFollower::on_event(int event) {
    // Others may want to hear of it too.
    if (event == FL_SCREEN_CONFIGURATION_CHANGED && current_follower) current_follower->follow_soon();
    return 0;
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
