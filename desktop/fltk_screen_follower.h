// Keeps the saver's window over every monitor when the screen changes while
// it runs: a monitor plugged in or taken away, a resolution changed. A
// maximised window follows the screen, and the saver's is its own (no
// window manager resizes it), so it follows by itself, as soon as the
// toolkit tells of a change, and sleeps meanwhile.
#pragma once

#include <FL/Fl_Window.H>

namespace zelvo {

// The place and size of every monitor together, as the toolkit knows them.
struct ScreenBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenBox&) const = default;
};
ScreenBox all_monitors_box();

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
    // Takes the box of all monitors, when it is not the window's already.
    void follow();

    Fl_Window& window_;
};

}  // namespace zelvo
