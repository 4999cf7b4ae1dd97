/*
 * Paints the props: a biplane towing a credit banner in either direction, a floating island, a
 * mock application window used as a title card, and a two-ink studio mark. Each public painter
 * sizes its canvas from the record's pixel width and height and takes a frame number k, but only
 * the plane uses it, to turn the propeller and ripple the banner. Shapes are laid down back to
 * front, so later calls cover earlier ones, mostly through an Xf transform in the figure's own
 * coordinates. The plane and the island end with outline() in a dark edge colour, which rings
 * everything drawn before it.
 */
#include "props.h"

#include <cmath>
#include <string_view>

#include "hero.h"

namespace painter {

namespace {

constexpr float kPi = 3.14159265f;
// Casts int to float, for arithmetic on loop counters and frame numbers.
float f(int v) { return static_cast<float>(v); }

namespace pl {
// Plane, banner, fox and chain palette; kEdge is the plane picture's outline colour.
constexpr Rgb kBody{226, 60, 48};
constexpr Rgb kBodyDark{150, 32, 30};
constexpr Rgb kWing{250, 206, 64};
constexpr Rgb kWingDark{196, 144, 30};
constexpr Rgb kStrut{90, 70, 50};
constexpr Rgb kProp{200, 200, 210};
constexpr Rgb kCloth{252, 246, 228};
constexpr Rgb kClothDark{214, 200, 172};
constexpr Rgb kInk{36, 76, 200};
constexpr Rgb kChain{150, 150, 160};
constexpr Rgb kEdge{30, 24, 30};
constexpr Rgb kFox{242, 142, 38};
constexpr Rgb kFoxCream{255, 244, 222};
}  // namespace pl

// Its measured width at scale 2 is what centres it on the cloth.
constexpr std::string_view kBanner = "ZELVO SAVER - ENJOY!";

// The plane, nose to the right of its origin; the frame turns the propeller.
void biplane(Canvas& c, const Xf& xf, int k) {
    using namespace pl;
    // Lower wing, fuselage, tail fin.
    ellipse(c, xf, {2, 16}, 26, 4, kWingDark);
    // The tail fin comes before the fuselage, so the fuselage hides the fin's root.
    polygon(c, xf, {{-48, -2}, {-40, -16}, {-34, -16}, {-34, 2}}, kBody);
    polygon(c, xf, {{-50, 4}, {-38, 2}, {-38, 8}, {-50, 7}}, kWingDark);
    polygon(c, xf, {{-46, -2}, {20, -9}, {34, -5}, {36, 9}, {20, 14}, {-46, 6}}, kBody);
    // Reuses the fuselage's lower points, so the dark belly shares its bottom edge.
    polygon(c, xf, {{-46, 3}, {20, 8}, {36, 9}, {20, 14}, {-46, 6}}, kBodyDark);
    // Cockpit with the fox at the stick: ears, face and muzzle over the rim.
    const Xf fx = xf.moved(-6, -14);
    polygon(c, fx, {{-5, -3}, {-4, -11}, {0, -4}}, kFox);
    polygon(c, fx, {{0, -4}, {2, -12}, {4, -3}}, kFox);
    circle(c, fx, {0, 0}, 5.5f, kFox);
    polygon(c, fx, {{2, -2}, {10, 1}, {2, 4}}, kFox);
    polygon(c, fx, {{1, 1.5f}, {9.5f, 1.5f}, {2, 4.5f}}, kFoxCream);
    circle(c, fx, {9.6f, 0.8f}, 1.2f, kEdge);
    ellipse(c, fx, {3, -1.5f}, 1.4f, 2, kFoxCream);
    dot(c, fx, {3.6f, -1.5f}, kEdge);
    // The cockpit rim is drawn after the fox, so it overlaps the bottom of the head.
    polygon(c, xf, {{-16, -8}, {4, -10}, {4, -6}, {-16, -4}}, kBodyDark);
    // Upper wing on struts.
    for (float x : {-14.0f, 16.0f}) {
        // Two lines one pixel apart make each strut two pixels wide.
        line(c, xf, {x, -24}, {x + 2, 14}, kStrut);
        line(c, xf, {x + 1, -24}, {x + 3, 14}, kStrut);
    }
    ellipse(c, xf, {2, -26}, 30, 4.2f, kWing);
    line(c, xf, {-26, -25}, {30, -25}, kWingDark);
    // Wheels.
    line(c, xf, {6, 12}, {2, 22}, kStrut);
    line(c, xf, {12, 12}, {16, 22}, kStrut);
    circle(c, xf, {2, 23}, 3.5f, kEdge);
    circle(c, xf, {16, 23}, 3.5f, kEdge);
    circle(c, xf, {2, 23}, 1.5f, kProp);
    circle(c, xf, {16, 23}, 1.5f, kProp);
    // Spinner and propeller seen edge-on: the blade's visible length swings
    // with its angle, over a faint disc.
    ellipse(c, xf, {38, 2}, 2.5f, 16, kClothDark);
    // The blade steps an eighth of a turn per frame. For k=1, a=π/4 gives len≈10.6 and off≈2.1, so
    // the blade runs from y≈-8.6 to y≈12.6. At k=2, len≈0 and the blade shrinks to the hub.
    const float a = f(k) * kPi / 4;
    const float len = 15 * std::cos(a), off = 3 * std::sin(a);
    capsule(c, xf, {40, 2 - len}, {40 + off * 0.2f, 2 + len}, 1.6f, kProp);
    // The hub goes on last so it covers the middle of the blade.
    ellipse(c, xf, {38, 2}, 3.5f, 4, kWingDark);
}

// Cloth banner with the credit line; wave shifts each column up or down.
void banner(Canvas& c, int x0, int y0, int w, int h, float wave) {
    using namespace pl;
    // The cloth is painted flat on its own canvas, then copied one column at a time with each
    // column shifted by dy, so the text ripples with the cloth.
    const int tw = text_width(kBanner, 2);
    Canvas cloth(w, h);
    rect_px(cloth, 0, 0, w - 1, h - 1, kCloth);
    rect_px(cloth, 0, 0, w - 1, 1, kBody);
    rect_px(cloth, 0, h - 2, w - 1, h - 1, kBody);
    // Centres horizontally on the measured width and vertically with 14 pixels taken as the line's
    // height.
    text(cloth, (w - tw) / 2, (h - 14) / 2, kBanner, kInk, 2);
    for (int x = 0; x < w; ++x) {
        // One ripple spans 90 columns. dy = lround(2.5·sin) runs from -3 to 3, because 2.5 rounds
        // away from zero.
        const float ph = wave + f(x) * 2 * kPi / 90.0f;
        const int dy = static_cast<int>(std::lround(2.5f * std::sin(ph)));
        // Columns where the cosine is below -0.6 are shaded. Only pixels still in the plain cloth
        // colour darken, so the stripes and letters keep theirs.
        const bool shade = std::cos(ph) < -0.6f;
        for (int y = 0; y < h; ++y) {
            Rgb p = cloth.at(x, y);
            if (shade && p == kCloth) p = kClothDark;
            c.set(x0 + x, y0 + y + dy, p);
        }
    }
}

Canvas banner_plane(const zelvo::HolderRecord& r, int k, bool left) {
    using namespace pl;
    Canvas c(r.pixel_width, r.pixel_height);
    // The banner is 256 by 26 pixels at y 44. The plane sits 64 pixels in from its leading side
    // and the banner 6 pixels from the other edge, so the banner always trails.
    const int bw = 256, bh = 26, by = 44;
    const int plane_x = left ? 64 : r.pixel_width - 64;
    const int bx = left ? r.pixel_width - bw - 6 : 6;
    Xf xf{static_cast<float>(plane_x), 62, 1};
    // Mirroring flips the whole figure to face left. The tail point below goes through the same
    // transform, so the chain starts on the correct side.
    xf.mirror = left;
    // The tow chain runs from the tail to the banner's near edge.
    const Pt tail = xf.to_px({-46, 4});
    // cx is the banner's edge nearest the plane: its left edge when flying left, its right edge
    // when flying right.
    const int cx = left ? bx : bx + bw - 1;
    // Thirteen 2x2 links are spaced evenly from the tail to the banner's mid-height. sin(t·π)
    // makes them sag up to 3 pixels at t=0.5 and nothing at either end.
    for (int i = 0; i <= 12; ++i) {
        const float t = f(i) / 12;
        const int x = static_cast<int>(tail.x + (f(cx) - tail.x) * t);
        const int y = static_cast<int>(tail.y + (f(by + bh / 2) - tail.y) * t + 3 * std::sin(t * kPi));
        rect_px(c, x, y, x + 1, y + 1, kChain);
    }
    // The phase moves a quarter turn per frame. Negating it for the left plane makes the crests
    // travel away from the plane in both directions.
    banner(c, bx, by, bw, bh, f(k) * kPi / 2 * (left ? -1.0f : 1.0f));
    // The plane goes on after the chain and banner, so it covers the chain's first link at the
    // tail.
    biplane(c, xf, k);
    // The hero stands on the upper wing, facing the way they fly.
    HeroPose hp;
    hp.hand[1] = {6, -8};
    hp.ears = 0.5f;
    // hx copies xf, so the hero inherits the mirror and faces the direction of flight. He is drawn
    // at 0.62, smaller than the full-size hero scale.
    Xf hx = xf.moved(8, -44);
    hx.scale = 0.62f;
    draw_hero(c, hx, hp);
    // Outlined last, so one dark edge surrounds the plane, hero, chain and banner together.
    outline(c, kEdge);
    return c;
}

}  // namespace

Canvas plane_right(const zelvo::HolderRecord& r, int k) { return banner_plane(r, k, false); }
Canvas plane_left(const zelvo::HolderRecord& r, int k) { return banner_plane(r, k, true); }

// ----------------------------------------------------------------- island

namespace {
namespace is {
constexpr Rgb kGrass{88, 184, 64};
constexpr Rgb kGrassDark{44, 122, 44};
constexpr Rgb kTree{30, 104, 52};
constexpr Rgb kTreeLight{70, 150, 70};
constexpr Rgb kTrunk{110, 70, 36};
constexpr Rgb kRock{150, 128, 108};
constexpr Rgb kRockDark{98, 80, 66};
constexpr Rgb kRockDeep{64, 50, 44};
constexpr Rgb kSnow{240, 244, 250};
constexpr Rgb kWater{110, 190, 250};
constexpr Rgb kFoam{226, 244, 255};
constexpr Rgb kEdge{24, 20, 24};
}  // namespace is
}  // namespace

// Static picture; the frame number is ignored. The rock underside comes first so the turf, whose
// top lies at y 4, covers its upper edge.
Canvas island(const zelvo::HolderRecord& r, int) {
    using namespace is;
    Canvas c(r.pixel_width, r.pixel_height);
    const Xf xf{106, 54, 1};
    // Rocky underside: a jagged cone hanging below the turf, in strata.
    polygon(c, xf, {{-96, 4}, {96, 4}, {80, 16}, {62, 22}, {46, 34}, {28, 38}, {16, 48}, {4, 52}, {-6, 46},
                    {-20, 40}, {-36, 34}, {-52, 26}, {-70, 20}, {-86, 12}},
            kRockDark);
    // Each stratum is 9 pixels lower and 22 shorter per side: y 12 with half-width 84, down to y
    // 39 with half-width 18. The right end sits at 0.9 of the half-width and 2 pixels lower, so
    // each line slants.
    for (int i = 0; i < 4; ++i) {
        const float y = 12 + 9 * f(i);
        const float half = 84 - 22 * f(i);
        line(c, xf, {-half, y}, {half * 0.9f, y + 2}, kRockDeep);
    }
    polygon(c, xf, {{-60, 8}, {-20, 8}, {-30, 22}}, kRock);
    polygon(c, xf, {{10, 8}, {50, 8}, {30, 26}}, kRock);
    // Turf on top.
    ellipse(c, xf, {0, 2}, 98, 8, kGrassDark);
    ellipse(c, xf, {0, 0}, 96, 6, kGrass);
    // Mountains with a bare rocky peak and a cap of snow.
    polygon(c, xf, {{-10, 0}, {24, -46}, {34, -40}, {62, 0}}, kRock);
    polygon(c, xf, {{24, -46}, {34, -40}, {42, -28}, {30, -30}, {20, -38}}, kSnow);
    polygon(c, xf, {{30, -4}, {34, -40}, {62, 0}}, kRockDark);
    polygon(c, xf, {{-46, 0}, {-24, -26}, {-4, 0}}, kGrassDark);
    polygon(c, xf, {{50, 0}, {68, -22}, {86, 0}}, kGrassDark);
    // Woods.
    const float trees[][3] = {{-84, -4, 6}, {-72, -8, 8}, {-58, -5, 7}, {-40, -10, 6}, {-30, -4, 7}, {-14, -6, 6},
                              {6, -4, 5}, {70, -6, 7}, {84, -4, 5}};
    for (const auto& t : trees) {
        line(c, xf, {t[0], t[1] + t[2]}, {t[0], t[1] + t[2] + 4}, kTrunk);
        ellipse(c, xf, {t[0], t[1]}, t[2] * 0.8f, t[2], kTree);
        ellipse(c, xf, {t[0] - t[2] * 0.3f, t[1] - t[2] * 0.4f}, t[2] * 0.3f, t[2] * 0.35f, kTreeLight);
    }
    // Waterfalls spilling off the rim and thinning into spray.
    for (float x : {-62.0f, 44.0f}) {
        // Each fall is 6 wide at the rim and narrows to 4 at y 30, with foam down its middle and
        // three spray dots 3 apart at y 33, 35 and 33.
        polygon(c, xf, {{x - 3, 3}, {x + 3, 3}, {x + 2, 30}, {x - 2, 30}}, kWater);
        line(c, xf, {x, 4}, {x, 28}, kFoam);
        for (int i = 0; i < 3; ++i) dot(c, xf, {x - 3 + 3 * f(i), 33 + 2 * f(i % 2)}, kFoam);
    }
    outline(c, kEdge);
    return c;
}

// ------------------------------------------------------------- title card

namespace {
namespace ui {
constexpr Rgb kFrame{198, 198, 198};
constexpr Rgb kShade{128, 128, 128};
constexpr Rgb kTitle{20, 40, 140};
constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kLine{0, 0, 0};
constexpr Rgb kTitleBlue{36, 96, 224};
constexpr Rgb kTitleShadow{16, 44, 130};
constexpr Rgb kCreditBlue{40, 80, 190};
}  // namespace ui

// Fills the inclusive rectangle, then draws a one-pixel border in the edge colour.
void box(Canvas& c, int x0, int y0, int x1, int y1, Rgb fill, Rgb edge) {
    rect_px(c, x0, y0, x1, y1, fill);
    line_px(c, x0, y0, x1, y0, edge);
    line_px(c, x0, y1, x1, y1, edge);
    line_px(c, x0, y0, x0, y1, edge);
    line_px(c, x1, y0, x1, y1, edge);
}

void centred(Canvas& c, int cx, int y, std::string_view s, Rgb col, int scale = 1) {
    // Integer halving places odd-width text half a pixel to the left.
    text(c, cx - text_width(s, scale) / 2, y, s, col, scale);
}
}  // namespace

// A mock window whose parts sit at fixed offsets from the canvas edges, so it follows the record's
// size. The frame number is unused.
Canvas title_card(const zelvo::HolderRecord& r, int) {
    using namespace ui;
    const int w = r.pixel_width, h = r.pixel_height;
    Canvas c(w, h);
    box(c, 2, 2, w - 3, h - 3, kFrame, kLine);
    // Title bar: icon, caption, three window buttons.
    box(c, 5, 5, w - 6, 22, kTitle, kLine);
    Canvas icon(16, 16);
    // Face only, at scale 0.55, on a 16x16 canvas; it is then copied into the title bar as its
    // icon.
    draw_hero_front(icon, {8, 9.5f, 0.55f}, 0, true);
    c.blit(icon, 7, 6);
    text(c, 27, 10, "Zelvo Saver", kPaper);
    for (int i = 0; i < 3; ++i) {
        // Buttons are 14 wide on a 17-pixel pitch ending at w-24. i=0 gets a bar, i=1 a box with a
        // doubled top line, and i=2 a cross.
        const int x = w - 24 - 17 * (2 - i);
        box(c, x, 8, x + 13, 19, kFrame, kLine);
        if (i == 0) line_px(c, x + 3, 16, x + 9, 16, kLine);
        if (i == 1) {
            line_px(c, x + 3, 11, x + 10, 11, kLine);
            box(c, x + 3, 11, x + 10, 16, kFrame, kLine);
            line_px(c, x + 3, 12, x + 10, 12, kLine);
        }
        if (i == 2) {
            line_px(c, x + 3, 11, x + 10, 16, kLine);
            line_px(c, x + 10, 11, x + 3, 16, kLine);
        }
    }
    // Menu bar.
    int mx = 10;
    for (std::string_view m : {"File", "Edit", "View", "Help"}) {
        text(c, mx, 27, m, kLine);
        // Marks one pixel under each word's first letter; the next word starts 14 pixels after
        // this one's text.
        line_px(c, mx, 35, mx, 35, kLine);  // the access key's underline
        mx += text_width(m) + 14;
    }
    // Client area with the title and the credit lines.
    box(c, 5, 38, w - 6, h - 24, kPaper, kLine);
    // Grey lines along the inside top and left of the client box make it look sunken.
    line_px(c, 6, 39, w - 7, 39, kShade);
    line_px(c, 6, 39, 6, h - 25, kShade);
    const std::string_view title = "ZELVO";
    const int ts = 9, tx = w / 2 - text_width(title, ts) / 2, ty = 78;
    // The shadow is drawn first, 4 pixels down and right, so the main title covers all but its
    // lower-right fringe.
    text(c, tx + 4, ty + 4, title, kTitleShadow, ts);
    text(c, tx, ty, title, kTitleBlue, ts);
    centred(c, w / 2, 166, "A burrowkin screen saver", kCreditBlue, 2);
    centred(c, w / 2, 190, "Characters (c) Nookhollow Studio", kCreditBlue);
    centred(c, w / 2, 204, "Made with care, for idle screens", kCreditBlue);
    // Status bar: two sunken panes and the size grip.
    box(c, 6, h - 20, w * 2 / 3, h - 7, kFrame, kShade);
    box(c, w * 2 / 3 + 3, h - 20, w - 20, h - 7, kFrame, kShade);
    text(c, 10, h - 17, "Ready", kLine);
    for (int i = 0; i < 3; ++i) line_px(c, w - 8 - 4 * i, h - 7, w - 8, h - 7 - 4 * i, kShade);
    return c;
}

// --------------------------------------------------------------- studio mark

Canvas studio_logo(const zelvo::HolderRecord& r, int) {
    // Exactly two inks on black: a round burrow door and the studio's name.
    const Rgb amber{240, 176, 48}, cream{250, 240, 220};
    Canvas c(r.pixel_width, r.pixel_height);
    const Xf xf{11, 14, 1};
    // A black disc inside the amber one leaves a ring 2 pixels wide.
    circle(c, xf, {0, 0}, 9.5f, amber);
    circle(c, xf, {0, 0}, 7.5f, kBlack);
    // The door: an arch on a sill.
    ellipse(c, xf, {0, 1}, 4.5f, 6.5f, amber);
    rect_px(c, 7, 15, 15, 21, amber);
    // The black column at x 11 splits the door into two leaves; one more black pixel marks the
    // right leaf.
    rect_px(c, 11, 9, 11, 20, kBlack);
    c.set(13, 16, kBlack);
    text(c, 23, 6, "NOOKHOLLOW", cream);
    // Shifts the lower word right by half the width difference, centring it under the longer top
    // word.
    text(c, 23 + (text_width("NOOKHOLLOW") - text_width("STUDIO")) / 2, 16, "STUDIO", amber);
    return c;
}

}  // namespace painter
