#include "desktop/fltk_screen_follower.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace zelvo {

ScreenBox whole_screen_box() {
    fl_open_display();
    // Asked of the server rather than read from the display connection,
    // whose copy of the size is only as fresh as the toolkit keeps it.
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(fl_display, RootWindow(fl_display, fl_screen), &root, &x, &y, &w, &h, &border, &depth))
        return {};
    return {0, 0, static_cast<int>(w), static_cast<int>(h)};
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
    const ScreenBox box = whole_screen_box();
    if (box.w <= 0 || box.h <= 0) return;
    if (box == ScreenBox{window_.x(), window_.y(), window_.w(), window_.h()}) return;
    // The toolkit moves the window on the server and repaints it whole; the
    // new part of the screen is painted black with the rest.
    window_.resize(box.x, box.y, box.w, box.h);
}

}  // namespace zelvo
