// Keeps the saver's window above every other window on the screen. The
// window is its own, not the window manager's, so nobody else raises it
// again when another window opens or comes to the front: it does so itself,
// as soon as it learns of it from the X server, and sleeps meanwhile.
#pragma once

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "desktop/raise_limiter.h"

namespace zelvo {

class StayOnTop {
public:
    // `saver` must be shown already.
    explicit StayOnTop(Fl_Window& saver);
    ~StayOnTop();
    StayOnTop(const StayOnTop&) = delete;
    StayOnTop& operator=(const StayOnTop&) = delete;

    // While one of the program's own boxes is open the saver keeps itself
    // directly beneath the box (beneath its frame, where a window manager
    // gives it one), so that the box can be seen and answered. None: back on
    // top. Until the box is known, `hold` keeps the saver where it is.
    void hold() { held_ = true; }
    void keep_below(Window box);
    void keep_on_top();

private:
    static int on_x_event(void* event, void* self);
    static void on_raise_due(void* self);
    void covered();
    void restack();
    // The window that `window` hangs from on the root: its frame, or itself.
    Window top_level_of(Window window) const;

    Fl_Window& saver_;
    Window saver_xid_;
    Window root_;
    long root_mask_before_;
    RaiseLimiter limiter_;
    Window box_ = 0;
    bool held_ = false;
};

}  // namespace zelvo
