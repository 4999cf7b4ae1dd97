// Keeps the saver's window above every other window on the screen. The
// window is its own, not the window manager's, so nobody else raises it
// again when another window opens or comes to the front: it does so itself,
// as soon as it learns of it from the X server, and sleeps meanwhile. It
// also learns when another client takes the window off the screen, and
// says when the window is due to come back, at the pace of its raises.
#pragma once

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <unordered_map>

#include "window_rules/raise_limiter.h"

namespace zelvo {

class StayOnTop {
public:
    // `saver` must be on the screen already.
    explicit StayOnTop(Fl_Window& saver);
    ~StayOnTop();
    StayOnTop(const StayOnTop&) = delete;
    StayOnTop& operator=(const StayOnTop&) = delete;

    // While one of the program's own boxes is open it stands on top and the
    // saver directly beneath it, so that the box can be seen and answered;
    // a window that covers them raises both again. Over the saver a box is
    // unmanaged, as the saver is: a child of the root like it, never framed.
    // None: back on top. Until the box is known, `hold` keeps the saver
    // where it is.
    void hold() { held_ = true; }
    void keep_below(Fl_Window& box);
    void keep_on_top();

    // Whether another client unmapped or destroyed the saver's window, and
    // it is time to show it again; and whether it was destroyed (a new
    // window must be made) or only unmapped.
    bool return_due() const { return return_due_; }
    bool window_destroyed() const { return destroyed_; }
    // A new window stands in for the saver's destroyed one.
    void window_remade();
    // The saver's window is back on the screen.
    void window_back();

private:
    static int on_x_event(void* event, void* self);
    static void on_raise_due(void* self);
    // Whether an event tells of a window of the root: the saver asked for
    // those for itself.
    bool is_root_substructure_event(const XEvent& event) const;
    void on_root_event(const XEvent& event);
    void covered();
    void restack();
    // Asks to hear when the saver's window, as it is now, is obscured.
    void watch_saver();
    bool is_ours(Window window) const { return window == saver_xid_ || (box_xid_ && window == box_xid_); }
    // The toolkit stops counting the box as shown as it asks the server to
    // destroy it, before the server says it has.
    bool box_open() const { return box_ && box_->shown(); }
    // Whether `window`, a child of the root, lies above the saver now.
    bool above_saver(Window window) const;
    void forget_box();

    Fl_Window& saver_;
    Window saver_xid_;
    Window root_;
    long root_mask_before_;
    long saver_mask_before_;
    RaiseLimiter limiter_;
    // The sibling that each window of the root lies directly above, as told
    // since the stack last changed: a move or a resize leaves it, and so
    // tells nothing new. Any change of the stack may change it for windows
    // of which nothing is told (those next to the one that moved), so every
    // change forgets all of it, and the map holds few windows.
    std::unordered_map<Window, Window> above_of_;
    // The box while it is open. Once hidden, or unmapped or destroyed by
    // another client behind the toolkit's back, it is forgotten and its
    // window never asked for again.
    Fl_Window* box_ = nullptr;
    Window box_xid_ = 0;
    bool held_ = false;
    bool taken_away_ = false;
    bool destroyed_ = false;
    bool return_due_ = false;
};

}  // namespace zelvo
