#include "desktop/fltk_saver_view.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// The caption's face: Arial at 24 points is 480 twips, 32 pixels.
constexpr const char* kCaptionFace = " Arial";
constexpr Fl_Font kCaptionFont = FL_FREE_FONT;
constexpr int kCaptionPixels = 32;

int to_pixels(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace

SaverView::SaverView(const HolderStore& holders, SaverEvents& events, int x, int y, int width,
                     int height)
    : Fl_Window(x, y, width, height),
      holders_(holders),
      events_(events),
      on_screen_(holders.in_stacking_order().size()) {
    end();
    color(FL_BLACK);
    border(0);
    // The desktop knows the saver by its title; the window itself shows no caption.
    xclass(kApplicationTitle);
    Fl::set_font(kCaptionFont, kCaptionFace);
}

SaverView::~SaverView() {
    if (scene_) fl_delete_offscreen(scene_);
}

void SaverView::set_pointer(int x_root, int y_root) {
    pointer_x_ = x_root;
    pointer_y_ = y_root;
}

SaverView::Look SaverView::look_of(const Holder& holder) const {
    Look look;
    if (!holder.visible) return look;
    const Picture* picture = holder.picture().get();
    if (holder.kind() == HolderKind::Cursor || (picture && picture->transparent)) return look;
    look.shown = true;
    look.picture = picture;
    look.place.x = to_pixels(holder.left);
    look.place.y = to_pixels(holder.top);
    if (picture && !holder.stretches()) {
        look.place.w = picture->width;
        look.place.h = picture->height;
    } else {
        look.place.w = to_pixels(holder.width);
        look.place.h = to_pixels(holder.height);
    }
    return look;
}

SaverView::Rect SaverView::intersect(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SaverView::refresh() {
    if (!scene_ || !shown()) return;
    damage_.clear();
    const auto& all = holders_.in_stacking_order();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Look now = look_of(*all[i]);
        Look& before = on_screen_[i];
        if (now == before) continue;
        if (before.shown) damage_.push_back(before.place);
        if (now.shown) damage_.push_back(now.place);
        before = now;
    }
    if (damage_.empty()) return;
    for (const Rect& area : damage_) paint(area);
    make_current();
    for (const Rect& area : damage_) copy_to_window(area);
    XFlush(fl_display);
}

void SaverView::paint(const Rect& wanted) {
    const Rect area = intersect(wanted, {0, 0, w(), h()});
    if (area.empty()) return;

    // Pictures reach the server before the scene buffer becomes current.
    struct Piece {
        Rect place;
        Fl_Offscreen pixmap;   // 0 for the caption
        const Holder* holder;
    };
    std::vector<Piece> pieces;
    for (const auto& holder : holders_.in_stacking_order()) {
        const Look look = look_of(*holder);
        if (!look.shown || intersect(look.place, area).empty()) continue;
        const Fl_Offscreen pixmap =
            look.picture ? pictures_.get(*look.picture, look.place.w, look.place.h) : 0;
        pieces.push_back({look.place, pixmap, holder.get()});
    }

    fl_begin_offscreen(scene_);
    fl_push_clip(area.x, area.y, area.w, area.h);
    fl_color(FL_BLACK);
    fl_rectf(area.x, area.y, area.w, area.h);
    // The first holder of the definition lies lowest, so it is drawn first.
    for (const Piece& piece : pieces) {
        const Rect& p = piece.place;
        if (piece.pixmap) {
            fl_copy_offscreen(p.x, p.y, p.w, p.h, piece.pixmap, 0, 0);
            continue;
        }
        // The caption paints its letters only; what lies beneath shows through.
        fl_push_clip(p.x, p.y, p.w, p.h);
        fl_font(kCaptionFont, kCaptionPixels);
        fl_color(FL_WHITE);
        fl_draw(piece.holder->text().c_str(), p.x, p.y + fl_height() - fl_descent());
        fl_pop_clip();
    }
    fl_pop_clip();
    fl_end_offscreen();
}

void SaverView::copy_to_window(const Rect& wanted) {
    const Rect area = intersect(wanted, {0, 0, w(), h()});
    if (!area.empty()) fl_copy_offscreen(area.x, area.y, area.w, area.h, scene_, area.x, area.y);
}

void SaverView::draw() {
    if (!scene_) {
        scene_ = fl_create_offscreen(w(), h());
        const auto& all = holders_.in_stacking_order();
        for (std::size_t i = 0; i < all.size(); ++i) on_screen_[i] = look_of(*all[i]);
        paint({0, 0, w(), h()});
    }
    // An expose: the buffer is current, so copying it back is all it takes.
    copy_to_window({0, 0, w(), h()});
}

void SaverView::resize(int x, int y, int width, int height) {
    // A window manager may settle the full-screen size after we asked; the
    // scene buffer then starts afresh at the new size on the next expose.
    if ((width != w() || height != h()) && scene_) {
        fl_delete_offscreen(scene_);
        scene_ = 0;
    }
    Fl_Window::resize(x, y, width, height);
}

int SaverView::handle(int event) {
    switch (event) {
        case FL_FOCUS:
            if (live_) events_.on_got_focus();
            return 1;
        case FL_UNFOCUS:
            events_.on_lost_focus();
            return 1;
        case FL_KEYDOWN:
        case FL_SHORTCUT:   // a key that reached the window without the focus
            events_.on_key_down();
            return 1;
        case FL_PUSH:
            events_.on_mouse_down();
            return 1;
        case FL_MOVE:
        case FL_DRAG: {
            // The toolkit also reports the pointer where it rests when the
            // window appears under it or a grab changes; that is no movement.
            const int x = Fl::event_x_root(), y = Fl::event_y_root();
            if (x == pointer_x_ && y == pointer_y_) return 1;
            set_pointer(x, y);
            events_.on_mouse_move();
            return 1;
        }
        case FL_ENTER:
        case FL_LEAVE:
        case FL_RELEASE:
        case FL_KEYUP:
        case FL_MOUSEWHEEL:
            return 1;
        default:
            return Fl_Window::handle(event);
    }
}

}  // namespace zelvo
