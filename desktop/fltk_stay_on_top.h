// Keeps the saver's window above every other window on the screen. The
// window is its own, not the window manager's, so nobody else raises it
// again when another window opens or comes to the front: it does so itself,
// as soon as it learns of it from the X server, and sleeps meanwhile.
#pragma once

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <unordered_map>

#include "desktop/raise_limiter.h"

namespace zelvo {

class StayOnTop {
public:
    // `saver` must be shown already.
    explicit StayOnTop(Fl_Window& saver);
    ~StayOnTop();
    StayOnTop(const StayOnTop&) = delete;
    StayOnTop& operator=(const StayOnTop&) = delete;

    // While one of the program's own boxes is open it stands on top and the
    // saver directly beneath it (beneath its frame, where a window manager
    // gives it one), so that the box can be seen and answered; a window that
    // covers them raises both again. None: back on top. Until the box is
    // known, `hold` keeps the saver where it is.
    void hold() { held_ = true; }
    void keep_below(Fl_Window& box);
    void keep_on_top();

private:
    static int on_x_event(void* event, void* self);
    static void on_raise_due(void* self);
    // Whether an event tells of a window of the root: the saver asked for
    // those for itself.
    bool is_root_substructure_event(const XEvent& event) const;
    void on_root_event(const XEvent& event);
    void covered();
    void restack();
    bool is_ours(Window window) const { return window == saver_xid_ || (box_top_ && window == box_top_); }
    bool box_shown() const { return box_ && box_->shown(); }
    // Whether `window`, a child of the root, lies above the saver now.
    bool above_saver(Window window) const;
    // The window that `window` hangs from on the root: its frame, or itself.
    Window top_level_of(Window window) const;
    void forget_box();

    Fl_Window& saver_;
    Window saver_xid_;
    Window root_;
    long root_mask_before_;
    long saver_mask_before_;
    RaiseLimiter limiter_;
    // The sibling that each window of the root lies directly above, as last
    // told: a move or a resize leaves it, a restack changes it.
    std::unordered_map<Window, Window> above_of_;
    // The box while it is open; once hidden it is never looked up again.
    Fl_Window* box_ = nullptr;
    Window box_xid_ = 0;
    Window box_top_ = 0;
    bool held_ = false;
};

}  // namespace zelvo
