/*
 * Implements the drawing primitives behind every figure. Filled shapes share fill_shape: it finds
 * the pixel box covering a figure-frame box under the transform and tests each pixel centre,
 * mapped back by Xf::from_px, against the shape's predicate. Lines are drawn with Bresenham's
 * algorithm in pixel units, and arcs as chains of those lines. Black means background throughout:
 * blit, outline, recolour and rightmost_lit treat kBlack as empty, so a figure pixel painted pure
 * black counts as background.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace painter {

void Canvas::blit(const Canvas& src, int ox, int oy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (!(src.at(x, y) == kBlack)) set(ox + x, oy + y, src.at(x, y));
}

Pt Xf::to_px(Pt p) const {
    // Mirror negates x before scaling; rotation follows, and with y pointing down a positive angle
    // turns clockwise on screen.
    float x = (mirror ? -p.x : p.x) * scale, y = p.y * scale;
    float cs = std::cos(angle), sn = std::sin(angle);
    return {ox + x * cs - y * sn, oy + x * sn + y * cs};
}

// Undoes to_px in reverse order: remove the placement, rotate by −angle, divide by scale, and
// un-mirror last.
Pt Xf::from_px(Pt p) const {
    float x = p.x - ox, y = p.y - oy;
    float cs = std::cos(angle), sn = std::sin(angle);
    float fx = (x * cs + y * sn) / scale, fy = (-x * sn + y * cs) / scale;
    return {mirror ? -fx : fx, fy};
}

// The new origin is where the figure point (dx, dy) lands, so the offset follows scale, mirror and
// rotation; at scale 2 and angle 0, moved(0, 3) from origin (10, 10) gives (10, 16).
Xf Xf::moved(float dx, float dy) const {
    Xf r = *this;
    Pt o = to_px({dx, dy});
    r.ox = o.x;
    r.oy = o.y;
    return r;
}

Xf Xf::rotated(float a) const {
    Xf r = *this;
    // Under mirror the turn is negated so it looks mirrored on screen, as the figure does.
    r.angle += mirror ? -a : a;
    return r;
}

void fill_shape(Canvas& c, const Xf& xf, Pt lo, Pt hi, const std::function<bool(Pt)>& inside, Rgb col) {
    // All four corners are mapped because under rotation any of them can be the extreme one.
    Pt corners[4] = {xf.to_px(lo), xf.to_px({hi.x, lo.y}), xf.to_px(hi), xf.to_px({lo.x, hi.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Pt& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // One pixel of margin against rounding, clamped to the canvas so the scan never leaves it.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(c.width() - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(c.height() - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            if (inside(xf.from_px({x + 0.5f, y + 0.5f}))) c.set(x, y, col);
}

void ellipse(Canvas& c, const Xf& xf, Pt ctr, float rx, float ry, Rgb col, float rot) {
    // A square of the larger radius contains the ellipse at any rotation; the predicate turns each
    // point into the ellipse's own axes.
    float m = std::max(rx, ry);
    float cs = std::cos(rot), sn = std::sin(rot);
    fill_shape(c, xf, {ctr.x - m, ctr.y - m}, {ctr.x + m, ctr.y + m},
               [&](Pt p) {
                   float dx = p.x - ctr.x, dy = p.y - ctr.y;
                   float u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
                   return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0f;
               },
               col);
}

void capsule(Canvas& c, const Xf& xf, Pt a, Pt b, float r0, float r1, Rgb col) {
    float m = std::max(r0, r1);
    Pt lo{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m}, hi{std::max(a.x, b.x) + m, std::max(a.y, b.y) + m};
    float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    fill_shape(c, xf, lo, hi,
               [&](Pt p) {
                   // t is p's projection onto the segment, clamped to 0..1 for the round ends;
                   // when a equals b, t is 0 and the shape is a circle of radius r0.
                   float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
                   t = std::clamp(t, 0.0f, 1.0f);
                   float qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
                   float r = r0 + (r1 - r0) * t;
                   return qx * qx + qy * qy <= r * r;
               },
               col);
}

void polygon(Canvas& c, const Xf& xf, const std::vector<Pt>& pts, Rgb col) {
    if (pts.size() < 3) return;
    Pt lo = pts[0], hi = pts[0];
    for (const Pt& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    fill_shape(c, xf, lo, hi,
               [&](Pt p) {
                   bool in = false;
                   for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                       const Pt &a = pts[i], &b = pts[j];
                       // Even-odd crossing test over each edge from pts[j] to pts[i]; j starts at
                       // the last point so the closing edge counts, and the straddle check keeps
                       // a.y and b.y apart before dividing.
                       if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
                   }
                   return in;
               },
               col);
}

void line_px(Canvas& c, int x0, int y0, int x1, int y1, Rgb col) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Both endpoints are drawn; off-canvas steps are dropped by set.
    for (;;) {
        c.set(x0, y0, col);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Flooring picks the pixel whose square contains the point.
static int rnd(float v) { return static_cast<int>(std::floor(v)); }

void line(Canvas& c, const Xf& xf, Pt a, Pt b, Rgb col) {
    Pt p = xf.to_px(a), q = xf.to_px(b);
    line_px(c, rnd(p.x), rnd(p.y), rnd(q.x), rnd(q.y), col);
}

void arc(Canvas& c, const Xf& xf, Pt ctr, float rx, float ry, float a0, float a1, Rgb col) {
    // About one segment per pixel of arc length, at least four: a half turn of radius 16 at scale
    // 1.4 gives 70.
    int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) * std::max(rx, ry) * xf.scale));
    Pt prev{};
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        Pt p{ctr.x + rx * std::cos(a), ctr.y + ry * std::sin(a)};
        if (i > 0) line(c, xf, prev, p, col);
        prev = p;
    }
}

void dot(Canvas& c, const Xf& xf, Pt p, Rgb col) {
    Pt q = xf.to_px(p);
    c.set(rnd(q.x), rnd(q.y), col);
}

void rect_px(Canvas& c, int x0, int y0, int x1, int y1, Rgb col) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) c.set(x, y, col);
}

void outline(Canvas& c, Rgb edge) {
    // Ring pixels are gathered first and painted afterwards, so new edge pixels cannot grow the
    // ring further in the same pass; only the four direct neighbours count, so diagonal contact
    // gets no edge.
    std::vector<std::pair<int, int>> ring;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (!(c.at(x, y) == kBlack)) continue;
            const int n[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : n) {
                int u = x + d[0], v = y + d[1];
                // Neighbours already in the edge colour are ignored, so outlining twice does not
                // thicken the ring.
                if (c.inside(u, v) && !(c.at(u, v) == kBlack) && !(c.at(u, v) == edge)) {
                    ring.emplace_back(x, y);
                    break;
                }
            }
        }
    for (auto [x, y] : ring) c.set(x, y, edge);
}

void recolour(Canvas& c, const std::function<Rgb(Rgb)>& f) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (!(c.at(x, y) == kBlack)) c.set(x, y, f(c.at(x, y)));
}

void clear_border(Canvas& c) {
    for (int x = 0; x < c.width(); ++x) {
        c.set(x, 0, kBlack);
        c.set(x, c.height() - 1, kBlack);
    }
    for (int y = 0; y < c.height(); ++y) {
        c.set(0, y, kBlack);
        c.set(c.width() - 1, y, kBlack);
    }
}

Canvas upscale(const Canvas& c, int k) {
    // Nearest neighbour: each source pixel becomes a k × k block.
    Canvas out(c.width() * k, c.height() * k);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, c.at(x / k, y / k));
    return out;
}

Canvas shifted(const Canvas& c, int dx, int dy) {
    // The new canvas starts black, so vacated areas are background; set drops what moves off the
    // edge.
    Canvas out(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) out.set(x + dx, y + dy, c.at(x, y));
    return out;
}

int rightmost_lit(const Canvas& c) {
    // Columns are scanned from the right, so the first lit pixel found gives the answer.
    for (int x = c.width() - 1; x >= 0; --x)
        for (int y = 0; y < c.height(); ++y)
            if (!(c.at(x, y) == kBlack)) return x;
    return -1;
}

}  // namespace painter
