#include "desktop/fltk_saver_view.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <array>

#include "desktop/fltk_program_window.h"
#include "sprites/twips.h"

namespace zelvo {

namespace {

// The caption's face: Arial at 24 points is 480 twips, 32 pixels.
constexpr const char* kCaptionFace = " Arial";
constexpr Fl_Font kCaptionFont = FL_FREE_FONT;
constexpr int kCaptionPixels = 32;

// Room around the largest holder in the scratch pixmap, so that the old and
// new place of a moving sprite still fit in one piece.
constexpr int kScratchMargin = 32;
constexpr unsigned short kFullChannel = 0xffff;

long area_of(int w, int h) { return static_cast<long>(w) * h; }

}  // namespace

SaverView::SaverView(const HolderStore& holders, SaverEvents& events, int x, int y, int width,
                     int height)
    : Fl_Window(x, y, width, height),
      holders_(holders),
      events_(events) {
    end();
    color(FL_BLACK);
    border(0);
    class_before_show(*this);
    Fl::set_font(kCaptionFont, kCaptionFace);
    // Only the few holders that the player ever shows are looked at; the
    // pointer's image is one of them but never drawn.
    for (const auto& holder : holders.in_stacking_order()) {
        if (holder->can_show() && holder->kind() != HolderKind::Cursor) watched_.push_back(holder.get());
        if (holder->kind() == HolderKind::Label) caption_holder_ = holder.get();
    }
    on_screen_.resize(watched_.size());
}

SaverView::~SaverView() { release_drawing(); }

void SaverView::load_fonts() {
    if (!caption_holder_) return;
    fl_open_display();
    fl_font(kCaptionFont, kCaptionPixels);
    fl_width(caption_holder_->text().c_str());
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
    look.place.x = pixels_from_twips(holder.left);
    look.place.y = pixels_from_twips(holder.top);
    if (picture && !holder.stretches()) {
        look.place.w = picture->width;
        look.place.h = picture->height;
    } else {
        look.place.w = pixels_from_twips(holder.width);
        look.place.h = pixels_from_twips(holder.height);
    }
    return look;
}

SaverView::Rect SaverView::intersect(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

SaverView::Rect SaverView::unite(const Rect& a, const Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SaverView::add_damage(const Rect& wanted) {
    Rect area = intersect(wanted, {0, 0, w(), h()});
    if (area.empty()) return;
    // Two rectangles are painted as one when their union costs no more
    // pixels than both apart: one request instead of two, and the strip they
    // share painted once. A sprite's old and new place are the usual case.
    for (std::size_t i = 0; i < damage_.size();) {
        const Rect& other = damage_[i];
        const Rect both = unite(area, other);
        if (area_of(both.w, both.h) <= area_of(area.w, area.h) + area_of(other.w, other.h)) {
            area = both;
            damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
            continue;
        }
        ++i;
    }
    damage_.push_back(area);
}

void SaverView::collect_changes() {
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        Look& before = on_screen_[i];
        // Most holders are never shown; one flag tells that they still are not.
        if (!watched_[i]->visible && !before.shown) continue;
        const Look now = look_of(*watched_[i]);
        if (now == before) continue;
        if (before.shown) add_damage(before.place);
        if (now.shown) add_damage(now.place);
        before = now;
    }
}

void SaverView::refresh() {
    if (!changed_ || !drawn_ || !shown()) return;
    changed_ = false;
    collect_changes();
    if (damage_.empty()) return;
    present();
    XFlush(fl_display);
}

void SaverView::draw() {
    if (!prepare_drawing()) return;
    // An expose, or the first paint: there is no copy of the screen to take
    // it from, so the exposed part is painted again from the holders, along
    // with whatever changed since the last refresh.
    collect_changes();
    changed_ = false;
    Rect exposed{0, 0, w(), h()};
    if (Fl_Region region = fl_clip_region()) {
        XRectangle box;
        XClipBox(region, &box);
        exposed = {box.x, box.y, box.width, box.height};
    }
    add_damage(exposed);
    present();
    drawn_ = true;
}

void SaverView::present() {
    for (const Rect& area : damage_) present(area);
    damage_.clear();
}

void SaverView::pieces_in(const Rect& area, std::vector<Piece>& out) {
    out.clear();
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        const Look& look = on_screen_[i];
        if (!look.shown || intersect(look.place, area).empty()) continue;
        Piece piece;
        piece.place = look.place;
        if (look.picture) {
            piece.pixmap = pictures_.get(*look.picture, look.place.w, look.place.h);
        } else if (watched_[i]->kind() == HolderKind::Label) {
            piece.caption = true;
        } else {
            continue;   // a holder without a picture draws nothing
        }
        out.push_back(piece);
    }
}

void SaverView::present(const Rect& area) {
    pieces_in(area, pieces_);
    const bool one_picture = pieces_.size() == 1 && pieces_.front().pixmap;
    if (pieces_.empty() || one_picture) {
        paint_direct(area, pieces_);
        return;
    }
    // Overlapping holders are composed off the screen, a scratch-sized tile
    // at a time, so that no lower holder ever shows through an upper one.
    const std::vector<Piece> all = pieces_;
    std::vector<Piece> here;
    for (int ty = area.y; ty < area.y + area.h; ty += scratch_h_) {
        for (int tx = area.x; tx < area.x + area.w; tx += scratch_w_) {
            const Rect tile = intersect({tx, ty, scratch_w_, scratch_h_}, area);
            here.clear();
            for (const Piece& piece : all)
                if (!intersect(piece.place, tile).empty()) here.push_back(piece);
            if (here.empty() || (here.size() == 1 && here.front().pixmap)) {
                paint_direct(tile, here);
            } else {
                paint_composed(tile, here);
            }
        }
    }
}

void SaverView::paint_direct(const Rect& area, const std::vector<Piece>& pieces) {
    const Window window = fl_xid(this);
    if (pieces.empty()) {
        XFillRectangle(fl_display, window, gc_, area.x, area.y, static_cast<unsigned>(area.w),
                       static_cast<unsigned>(area.h));
        return;
    }
    const Piece& piece = pieces.front();
    const Rect part = intersect(piece.place, area);
    // The black around the picture, as up to four bands in one request.
    std::array<XRectangle, 4> bands{};
    int count = 0;
    auto band = [&](int x, int y, int bw, int bh) {
        if (bw > 0 && bh > 0)
            bands[static_cast<std::size_t>(count++)] = {static_cast<short>(x), static_cast<short>(y),
                                                        static_cast<unsigned short>(bw),
                                                        static_cast<unsigned short>(bh)};
    };
    band(area.x, area.y, area.w, part.y - area.y);
    band(area.x, part.y + part.h, area.w, area.y + area.h - (part.y + part.h));
    band(area.x, part.y, part.x - area.x, part.h);
    band(part.x + part.w, part.y, area.x + area.w - (part.x + part.w), part.h);
    if (count > 0) XFillRectangles(fl_display, window, gc_, bands.data(), count);
    XCopyArea(fl_display, piece.pixmap, window, gc_, part.x - piece.place.x, part.y - piece.place.y,
              static_cast<unsigned>(part.w), static_cast<unsigned>(part.h), part.x, part.y);
}

void SaverView::paint_composed(const Rect& area, const std::vector<Piece>& pieces) {
    // Whatever lies below the topmost picture that covers the whole tile
    // cannot show, so drawing starts there.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        if (pieces[i].pixmap && pieces[i].place.contains(area)) {
            first = i;
            covered = true;
            break;
        }
    }
    if (!covered)
        XFillRectangle(fl_display, scratch_, gc_, 0, 0, static_cast<unsigned>(area.w),
                       static_cast<unsigned>(area.h));
    // The first holder of the definition lies lowest, so it is drawn first.
    for (std::size_t i = first; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Rect part = intersect(piece.place, area);
        if (part.empty()) continue;
        if (piece.pixmap) {
            XCopyArea(fl_display, piece.pixmap, scratch_, gc_, part.x - piece.place.x,
                      part.y - piece.place.y, static_cast<unsigned>(part.w), static_cast<unsigned>(part.h),
                      part.x - area.x, part.y - area.y);
            continue;
        }
        // The caption paints its letters only; what lies beneath shows through.
        prepare_caption(piece.place);
        if (caption_mask_) {
            XRenderComposite(fl_display, PictOpOver, white_, caption_mask_, scratch_picture_, 0, 0,
                             part.x - piece.place.x, part.y - piece.place.y, part.x - area.x,
                             part.y - area.y, static_cast<unsigned>(part.w), static_cast<unsigned>(part.h));
            continue;
        }
        // Without masks on the server, the font renderer draws the letters each time.
        if (caption_text_.empty()) continue;
        fl_begin_offscreen(scratch_);
        fl_push_clip(part.x - area.x, part.y - area.y, part.w, part.h);
        fl_font(kCaptionFont, kCaptionPixels);
        fl_color(FL_WHITE);
        fl_draw(caption_text_.c_str(), piece.place.x - area.x,
                piece.place.y - area.y + fl_height() - fl_descent());
        fl_pop_clip();
        fl_end_offscreen();
    }
    XCopyArea(fl_display, scratch_, fl_xid(this), gc_, 0, 0, static_cast<unsigned>(area.w),
              static_cast<unsigned>(area.h), area.x, area.y);
}

bool SaverView::prepare_drawing() {
    if (gc_) return true;
    const Window window = fl_xid(this);
    if (!window) return false;
    // Copies raise no exposure events: the pictures and the scratch pixmap are
    // always whole, and every event would wake the player's pause for nothing.
    XGCValues values;
    values.graphics_exposures = False;
    values.foreground = fl_xpixel(FL_BLACK);
    gc_ = XCreateGC(fl_display, window, GCGraphicsExposures | GCForeground, &values);

    // The scratch pixmap holds the largest holder with room to move.
    int largest_w = 1, largest_h = 1;
    for (const Holder* holder : watched_) {
        const Picture* picture = holder->picture().get();
        largest_w = std::max({largest_w, pixels_from_twips(holder->width), picture ? picture->width : 0});
        largest_h = std::max({largest_h, pixels_from_twips(holder->height), picture ? picture->height : 0});
    }
    // Not cut to the window: a window manager may still be settling its size.
    scratch_w_ = largest_w + kScratchMargin;
    scratch_h_ = largest_h + kScratchMargin;
    scratch_ = XCreatePixmap(fl_display, window, static_cast<unsigned>(scratch_w_),
                             static_cast<unsigned>(scratch_h_), static_cast<unsigned>(fl_visual->depth));

    int event_base = 0, error_base = 0;
    XRenderPictFormat* format = nullptr;
    if (XRenderQueryExtension(fl_display, &event_base, &error_base))
        format = XRenderFindVisualFormat(fl_display, fl_visual->visual);
    render_ = format != nullptr;
    if (render_) {
        scratch_picture_ = XRenderCreatePicture(fl_display, scratch_, format, 0, nullptr);
        const XRenderColor white{kFullChannel, kFullChannel, kFullChannel, kFullChannel};
        white_ = XRenderCreateSolidFill(fl_display, &white);
    }
    return true;
}

void SaverView::prepare_caption(const Rect& place) {
    const std::string& text = caption_holder_ ? caption_holder_->text() : caption_text_;
    const bool same = text == caption_text_ && place.w == caption_w_ && place.h == caption_h_;
    if (same && (caption_mask_ || !render_)) return;
    caption_text_ = text;
    caption_w_ = place.w;
    caption_h_ = place.h;
    if (!render_) return;
    if (caption_mask_) XRenderFreePicture(fl_display, caption_mask_);
    if (caption_pixmap_) XFreePixmap(fl_display, caption_pixmap_);
    // The letters white on black, drawn once by the font renderer: each
    // channel is then the share of the pixel that the letters cover, which
    // is what a mask needs to lay them over anything in white.
    caption_pixmap_ = fl_create_offscreen(caption_w_, caption_h_);
    fl_begin_offscreen(caption_pixmap_);
    fl_color(FL_BLACK);
    fl_rectf(0, 0, caption_w_, caption_h_);
    fl_font(kCaptionFont, kCaptionPixels);
    fl_color(FL_WHITE);
    fl_draw(caption_text_.c_str(), 0, fl_height() - fl_descent());
    fl_end_offscreen();
    XRenderPictureAttributes attributes{};
    attributes.component_alpha = True;
    caption_mask_ = XRenderCreatePicture(fl_display, caption_pixmap_,
                                         XRenderFindVisualFormat(fl_display, fl_visual->visual),
                                         CPComponentAlpha, &attributes);
}

void SaverView::release_drawing() {
    if (!fl_display) return;
    if (caption_mask_) XRenderFreePicture(fl_display, caption_mask_);
    if (caption_pixmap_) XFreePixmap(fl_display, caption_pixmap_);
    if (white_) XRenderFreePicture(fl_display, white_);
    if (scratch_picture_) XRenderFreePicture(fl_display, scratch_picture_);
    if (scratch_) XFreePixmap(fl_display, scratch_);
    if (gc_) XFreeGC(fl_display, gc_);
}

int SaverView::handle(int event) {
    // Every handler may change what the holders show.
    mark_changed();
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
