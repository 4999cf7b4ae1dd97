// Keeps the saver's window over the whole screen when the screen changes
// while it runs: a monitor plugged in or taken away, a resolution changed,
// the screen grown past its monitors. The saver's window is its own (no
// window manager resizes it), so it follows by itself, as soon as the
// toolkit tells of a change, and sleeps meanwhile.
#pragma once

#include <FL/Fl_Window.H>

namespace zelvo {

// The whole screen: the root window's place and size, as the X server has
// it now. Not the monitors' outline: a screen may be larger than its
// monitors (panning, a size set apart from them), and whoever sees the
// whole of it (a screenshot, screen sharing) sees the parts between and
// beyond them too. Asks the server, one round trip.
struct ScreenBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenBox&) const = default;
};
ScreenBox whole_screen_box();

class ScreenFollower {
public:
    // `window` must be shown already.
    explicit ScreenFollower(Fl_Window& window);
    ~ScreenFollower();
    ScreenFollower(const ScreenFollower&) = delete;
    ScreenFollower& operator=(const ScreenFollower&) = delete;

private:
    static int on_event(int event);
    static void on_follow_due(void* self);
    void follow_soon();
    // Takes the whole screen's box, when it is not the window's already.
    void follow();

    Fl_Window& window_;
};

}  // namespace zelvo
