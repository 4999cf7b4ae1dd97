// Drawing surface and the handful of primitives every figure is built from.
// Figures are described in their own coordinate space (a "figure frame"),
// mapped to pixels through a transform, so one drawing serves every size,
// facing and rotation the sets need.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace painter {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};
constexpr Rgb kBlack{0, 0, 0};

struct Pt {
    float x = 0, y = 0;
};

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgb at(int x, int y) const { return px_[idx(x, y)]; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y)) px_[idx(x, y)] = c;
    }
    const std::vector<Rgb>& pixels() const { return px_; }
    // Copies another canvas at an offset, skipping its black background.
    void blit(const Canvas& src, int ox, int oy);

private:
    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    int w_, h_;
    std::vector<Rgb> px_;
};

// Figure frame -> pixels: scale, optional mirror (for left-facing sets),
// rotation about the figure origin, then placement.
struct Xf {
    float ox = 0, oy = 0;   // pixel position of the figure origin
    float scale = 1;
    float angle = 0;        // radians, clockwise on screen
    bool mirror = false;

    Pt to_px(Pt p) const;
    Pt from_px(Pt p) const;
    Xf moved(float dx, float dy) const;   // offset in figure units
    Xf rotated(float a) const;            // extra rotation about the current origin
};

// Paints every pixel whose centre, mapped back into the figure frame, lies
// inside the predicate. The box bounds the shape in figure units.
void fill_shape(Canvas& c, const Xf& xf, Pt lo, Pt hi, const std::function<bool(Pt)>& inside, Rgb col);

void ellipse(Canvas& c, const Xf& xf, Pt ctr, float rx, float ry, Rgb col, float rot = 0);
inline void circle(Canvas& c, const Xf& xf, Pt ctr, float r, Rgb col) { ellipse(c, xf, ctr, r, r, col); }
// A stroke with round ends whose radius runs from r0 at a to r1 at b.
void capsule(Canvas& c, const Xf& xf, Pt a, Pt b, float r0, float r1, Rgb col);
inline void capsule(Canvas& c, const Xf& xf, Pt a, Pt b, float r, Rgb col) { capsule(c, xf, a, b, r, r, col); }
void polygon(Canvas& c, const Xf& xf, const std::vector<Pt>& pts, Rgb col);
// A one-pixel line between figure points.
void line(Canvas& c, const Xf& xf, Pt a, Pt b, Rgb col);
// A one-pixel arc of an ellipse, angles in radians.
void arc(Canvas& c, const Xf& xf, Pt ctr, float rx, float ry, float a0, float a1, Rgb col);
// The single pixel nearest to a figure point.
void dot(Canvas& c, const Xf& xf, Pt p, Rgb col);
void rect_px(Canvas& c, int x0, int y0, int x1, int y1, Rgb col);  // inclusive, pixel units
void line_px(Canvas& c, int x0, int y0, int x1, int y1, Rgb col);

// Rings the non-black pixels of the whole canvas with a dark edge, so every
// figure keeps a readable silhouette against the black screen.
void outline(Canvas& c, Rgb edge);
// Recolours pixels through a mapping (used for the scorched and golden forms).
void recolour(Canvas& c, const std::function<Rgb(Rgb)>& f);
// Clears the one-pixel frame so nothing ever touches the picture's edge.
void clear_border(Canvas& c);

// Pixel font. Glyphs are 5 x 7 cells; scale multiplies each cell.
int text_width(std::string_view s, int scale = 1);
void text(Canvas& c, int x, int y, std::string_view s, Rgb col, int scale = 1);

Canvas upscale(const Canvas& c, int k);
// The same picture moved by whole pixels; what leaves the canvas is lost.
Canvas shifted(const Canvas& c, int dx, int dy);
// The column of the rightmost non-black pixel, -1 on an empty canvas.
int rightmost_lit(const Canvas& c);

}  // namespace painter
