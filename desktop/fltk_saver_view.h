// The saver window on the desktop: a black, borderless, full-screen window
// without a pointer that draws the holders and hands input to the handlers.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/extensions/Xrender.h>

#include <string>
#include <vector>

#include "desktop/fltk_picture_cache.h"
#include "engine/platform.h"
#include "sprites/holder.h"

namespace zelvo {

class SaverView : public Fl_Window {
public:
    SaverView(const HolderStore& holders, SaverEvents& events, int x, int y, int width, int height);
    ~SaverView() override;
    SaverView(const SaverView&) = delete;
    SaverView& operator=(const SaverView&) = delete;

    // Brings the screen up to date with the holders after a change: repaints
    // the old and the new place of every holder that changed since the last
    // call, and nothing else, so the cost follows the sprites, not the size of
    // the screen. Without a change since the last call it does nothing at all.
    void refresh();

    // The holders may have changed: the player stepped, the timer ticked or
    // a handler ran. Only after this does the next refresh look at them.
    void mark_changed() { changed_ = true; }

    // The pointer's resting place, so that only real movement counts.
    void set_pointer(int x_root, int y_root);

    // From now on a got-focus event reaches the window's handler. Until then
    // the window is still being set up (pointer, grabs), and a focus that the
    // desktop hands over early must not start the player half-way through.
    void go_live() { live_ = true; }

    // Loads the caption's font and letters now, ahead of the first paint
    // that shows them: that may read font files and their configuration.
    void load_fonts();

    int handle(int event) override;
    void draw() override;

private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
        bool contains(const Rect& r) const {
            return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
        }
        bool operator==(const Rect&) const = default;
    };
    // What a holder looks like on the screen.
    struct Look {
        bool shown = false;
        Rect place;
        const Picture* picture = nullptr;
        bool operator==(const Look&) const = default;
    };
    // One holder's share of a rectangle being painted.
    struct Piece {
        Rect place;
        Pixmap pixmap = 0;     // 0 for the caption and for a holder without a picture
        bool caption = false;
    };

    Look look_of(const Holder& holder) const;
    static Rect intersect(const Rect& a, const Rect& b);
    static Rect unite(const Rect& a, const Rect& b);
    // Compares every watched holder with what the window shows and collects
    // the rectangles that differ.
    void collect_changes();
    void add_damage(const Rect& area);
    // Repaints the damaged rectangles on the window from the holders.
    void present();
    void present(const Rect& area);
    void pieces_in(const Rect& area, std::vector<Piece>& out);
    // Paints a rectangle that at most one picture touches straight onto the
    // window: every pixel is written once, with its final colour.
    void paint_direct(const Rect& area, const std::vector<Piece>& pieces);
    // Composes a rectangle no larger than the scratch pixmap there, lowest
    // holder first, and copies it to the window in one piece.
    void paint_composed(const Rect& area, const std::vector<Piece>& pieces);
    bool prepare_drawing();
    void prepare_caption(const Rect& place);
    void release_drawing();

    const HolderStore& holders_;
    SaverEvents& events_;
    PictureCache pictures_;
    std::vector<const Holder*> watched_;   // the holders that can show, in stacking order
    std::vector<Look> on_screen_;          // per watched holder
    std::vector<Rect> damage_;
    std::vector<Piece> pieces_;
    bool changed_ = true;
    bool drawn_ = false;                   // the window has had its first full paint

    // Drawing state, made once: a graphics context that asks for no exposure
    // events, a scratch pixmap for the places where holders overlap, and the
    // caption's letters rendered once as a mask.
    GC gc_ = nullptr;
    Pixmap scratch_ = 0;
    int scratch_w_ = 0, scratch_h_ = 0;
    bool render_ = false;                  // the server composes with masks
    ::Picture scratch_picture_ = 0;   // the server's pictures, not ours
    ::Picture white_ = 0;
    Pixmap caption_pixmap_ = 0;
    ::Picture caption_mask_ = 0;
    const Holder* caption_holder_ = nullptr;
    std::string caption_text_;             // what the mask shows
    int caption_w_ = 0, caption_h_ = 0;

    int pointer_x_ = -1, pointer_y_ = -1;
    bool live_ = false;
};

}  // namespace zelvo
