// The saver window on the desktop: a black, borderless, full-screen window
// without a pointer that draws the holders and hands input to the handlers.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <vector>

#include "desktop/fltk_picture_cache.h"
#include "engine/platform.h"
#include "sprites/holder.h"

namespace zelvo {

class SaverView : public Fl_Window {
public:
    SaverView(const HolderStore& holders, SaverEvents& events, int x, int y, int width, int height);
    ~SaverView() override;

    // Brings the screen up to date with the holders: repaints the old and the
    // new place of every holder that changed since the last call, and nothing
    // else, so the cost follows the sprites, not the size of the screen.
    void refresh();

    // The pointer's resting place, so that only real movement counts.
    void set_pointer(int x_root, int y_root);

    // From now on a got-focus event reaches the window's handler. Until then
    // the window is still being set up (pointer, grabs), and a focus that the
    // desktop hands over early must not start the player half-way through.
    void go_live() { live_ = true; }

    int handle(int event) override;
    void draw() override;
    void resize(int x, int y, int width, int height) override;

private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
        bool operator==(const Rect&) const = default;
    };
    // What a holder looks like on the screen.
    struct Look {
        bool shown = false;
        Rect place;
        const Picture* picture = nullptr;
        bool operator==(const Look&) const = default;
    };

    Look look_of(const Holder& holder) const;
    static Rect intersect(const Rect& a, const Rect& b);
    // Repaints `area` of the scene buffer from the holders.
    void paint(const Rect& area);
    void copy_to_window(const Rect& area);

    const HolderStore& holders_;
    SaverEvents& events_;
    PictureCache pictures_;
    Fl_Offscreen scene_ = 0;          // what the window shows, kept whole
    std::vector<Look> on_screen_;     // per holder, in stacking order
    std::vector<Rect> damage_;
    int pointer_x_ = -1, pointer_y_ = -1;
    bool live_ = false;
};

}  // namespace zelvo
