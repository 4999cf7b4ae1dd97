#include "cast.h"

#include <algorithm>
#include <cmath>

#include "hero.h"

namespace painter {

namespace {

constexpr float kPi = 3.14159265f;
float f(int v) { return static_cast<float>(v); }

// Limb offsets for a two-legged gait, shared by the whole cast: phase 0..1,
// stride scales the reach, lift how high the returning foot rises.
struct Gait {
    Pt foot[2], hand[2];
    float toe[2];
    float bob;
};

Gait gait(float phase, float stride, float lift, float leg = 7) {
    Gait g{};
    const float a = 2 * kPi * phase;
    for (int i = 0; i < 2; ++i) {
        float b = a + (i == 0 ? kPi : 0);
        g.foot[i] = {stride * std::sin(b), leg - lift * std::max(0.0f, -std::cos(b))};
        g.toe[i] = -0.3f * std::cos(b);
        g.hand[i] = {-0.7f * stride * std::sin(b), 4.5f - 1.2f * std::cos(b)};
    }
    g.bob = -1.2f * std::fabs(std::sin(a));
    return g;
}

void limb(Canvas& c, const Xf& xf, Pt from, Pt off, float r, Rgb col, float end_r, Rgb end_col, float end_rx = 0, float tilt = 0) {
    Pt to{from.x + off.x, from.y + off.y};
    capsule(c, xf, from, to, r, r * 0.85f, col);
    if (end_rx > 0)
        ellipse(c, xf, {to.x + end_rx * 0.35f, to.y}, end_rx, end_r, end_col, tilt);
    else
        circle(c, xf, to, end_r, end_col);
}

// ------------------------------------------------------------------ Fennet

namespace fox {
constexpr Rgb kOrange{242, 142, 38};
constexpr Rgb kOrangeDark{182, 92, 24};
constexpr Rgb kCream{255, 244, 222};
constexpr Rgb kBrown{96, 52, 22};
constexpr Rgb kEdge{44, 22, 10};
constexpr Rgb kBlur{255, 196, 120};
}  // namespace fox

struct FoxPose {
    Gait g{};
    float lean = 0;
    float tail = 0;       // tail raised, radians
    bool tail_blur = false;
    bool seated = false;
    float yawn = 0;       // 0 shut .. 1 wide open, eyes closing with it
    bool legs_blur = false;
    bool no_tail = false;  // the flying tail is drawn on its own
};

void fox_tail(Canvas& c, const Xf& xf, float raise, bool blur) {
    using namespace fox;
    const Xf t = xf.moved(-4, 4).rotated(-raise);
    if (blur) {
        for (int i = 0; i < 3; ++i) line(c, t, {-3, -2.0f + 2 * f(i)}, {-16, -3.0f + 2.5f * f(i)}, kBlur);
        ellipse(c, t, {-7, 0}, 6, 2.6f, kOrange, -0.1f);
        ellipse(c, t, {-12, -0.5f}, 2.6f, 2.0f, kCream);
        return;
    }
    // A big brush curling up behind, cream at the tip.
    ellipse(c, t, {-7, -4}, 4.5f, 7.5f, kOrange, -0.7f);
    ellipse(c, t, {-11, -9}, 3.0f, 3.4f, kCream, -0.7f);
    line(c, t, {-4, -1}, {-8, -6}, kOrangeDark);
}

void fox_head(Canvas& c, const Xf& xf, Pt h, float yawn) {
    using namespace fox;
    polygon(c, xf, {{h.x - 4, h.y - 3}, {h.x - 3, h.y - 13}, {h.x + 1, h.y - 5}}, kOrangeDark);
    circle(c, xf, h, 5.5f, kOrange);
    polygon(c, xf, {{h.x - 2, h.y - 3}, {h.x + 1, h.y - 13}, {h.x + 3, h.y - 4}}, kOrange);
    polygon(c, xf, {{h.x - 0.5f, h.y - 4}, {h.x + 1, h.y - 10}, {h.x + 2, h.y - 4}}, kBrown);
    // Pointed muzzle, cream underneath.
    polygon(c, xf, {{h.x + 2, h.y - 2}, {h.x + 10, h.y + 1}, {h.x + 2, h.y + 4}}, kOrange);
    polygon(c, xf, {{h.x + 1, h.y + 1.5f}, {h.x + 9.5f, h.y + 1.5f}, {h.x + 2, h.y + 5}}, kCream);
    circle(c, xf, {h.x + 9.6f, h.y + 0.6f}, 1.3f, kEdge);
    if (yawn > 0) {
        polygon(c, xf, {{h.x + 2, h.y + 1.5f}, {h.x + 8, h.y + 1.5f + 3 * yawn}, {h.x + 3, h.y + 2 + 3.5f * yawn}},
                hero::kRedDark);
    }
    if (yawn > 0.55f) {
        line(c, xf, {h.x + 1.5f, h.y - 1}, {h.x + 4, h.y - 1}, kEdge);
    } else {
        ellipse(c, xf, {h.x + 2.5f, h.y - 1.5f}, 1.6f, 2.2f, kCream);
        ellipse(c, xf, {h.x + 3.3f, h.y - 1.5f}, 0.8f, 1.4f, kEdge);
    }
}

void draw_fox(Canvas& c, const Xf& base, const FoxPose& p) {
    using namespace fox;
    const Xf xf = base.moved(0, p.g.bob).rotated(p.lean);
    const Pt hip_f{-1, 7}, hip_n{1, 7}, sh_f{0, -1}, sh_n{2, -1};
    if (p.seated) {
        limb(c, xf, {0, 7}, {7, 1}, 2.0f, kOrangeDark, 1.7f, kBrown, 2.8f);
    } else if (!p.legs_blur) {
        limb(c, xf, hip_f, p.g.foot[0], 1.8f, kOrangeDark, 1.7f, kBrown, 2.8f, p.g.toe[0]);
    }
    limb(c, xf, sh_f, p.g.hand[0], 1.4f, kOrangeDark, 1.6f, kCream);
    if (!p.no_tail) fox_tail(c, xf, p.tail, p.tail_blur);
    if (p.legs_blur) {
        ellipse(c, xf, {0, 11}, 7, 4.5f, kOrangeDark);
        arc(c, xf, {0, 11}, 6, 3.5f, 0.3f, 2.3f, kBrown);
        arc(c, xf, {0, 11}, 4, 2.5f, 3.4f, 5.4f, kBlur);
    }
    ellipse(c, xf, {0, 2}, 4.8f, 6.2f, kOrange);
    ellipse(c, xf, {1.8f, 2.5f}, 2.4f, 4.2f, kCream);
    if (p.seated)
        limb(c, xf, {1, 7}, {8, 1}, 2.2f, kOrange, 1.8f, kBrown, 3.0f);
    else if (!p.legs_blur)
        limb(c, xf, hip_n, p.g.foot[1], 1.9f, kOrange, 1.8f, kBrown, 3.0f, p.g.toe[1]);
    fox_head(c, xf, {2, -8}, p.yawn);
    limb(c, xf, sh_n, p.g.hand[1], 1.5f, kOrange, 1.7f, kCream);
}

Canvas fox_canvas(const zelvo::HolderRecord& r, const Xf& xf, const FoxPose& p) {
    Canvas c(r.pixel_width, r.pixel_height);
    draw_fox(c, xf, p);
    outline(c, fox::kEdge);
    return c;
}

}  // namespace

Canvas fennet_walk(const zelvo::HolderRecord& r, int k) {
    FoxPose p;
    p.g = gait(f(k) / 7, 5, 2.5f);
    p.tail = 0.15f * std::sin(2 * kPi * f(k) / 7);
    return fox_canvas(r, {22, 17, 0.82f}, p);
}

Canvas fennet_run(const zelvo::HolderRecord& r, int k) {
    FoxPose p;
    p.g = gait(f(k) / 3 + 0.1f, 7, 3.5f);
    p.lean = 0.3f;
    p.tail = -0.4f;
    return fox_canvas(r, {18, 17, 0.82f}, p);
}

Canvas fennet_run_fast(const zelvo::HolderRecord& r, int) {
    FoxPose p;
    p.g = gait(0, 6, 3);
    p.g.hand[0] = {-6, 2};
    p.g.hand[1] = {-5, 3};
    p.lean = 0.45f;
    p.tail = 0.45f;
    p.tail_blur = true;
    p.legs_blur = true;
    Canvas c = fox_canvas(r, {21, 17, 0.82f}, p);
    for (int y : {8, 14}) line_px(c, 1, y, 5, y, fox::kBlur);
    return c;
}

Canvas fennet_fly(const zelvo::HolderRecord& r, int k) {
    using namespace fox;
    Canvas c(r.pixel_width, r.pixel_height);
    const Xf xf{34, 45, 1.4f};
    // The fox hangs from its own tail: arms up round the stalk, body straight
    // below, feet dangling with the toes down.
    FoxPose p;
    p.no_tail = true;
    p.g = gait(0.25f, 2, 0);
    p.g.bob = 0;
    p.g.foot[0] = {-2, 7.5f};
    p.g.foot[1] = {1, 8.5f};
    p.g.toe[0] = p.g.toe[1] = 0.7f;
    p.g.hand[0] = {-2, -10};
    p.g.hand[1] = {-1.5f, -11};
    p.lean = -0.05f;
    // The tail sweeps up from the rump behind the back and turns on its tip
    // well clear of the ears.
    const Pt stalk[4] = {{-4, 5}, {-8, -4}, {-5, -15}, {-1, -24}};
    for (int i = 0; i < 3; ++i) capsule(c, xf, stalk[i], stalk[i + 1], 2.0f - 0.3f * f(i), 1.7f - 0.3f * f(i), kOrangeDark);
    draw_fox(c, xf, p);
    const Pt hub = xf.to_px(stalk[3]);
    const Xf rotor{hub.x, hub.y, 1.4f};
    // The blur of the turning tails: a thin ring, not a disc.
    arc(c, rotor, {0, 0}, 16, 2.2f, 0, 2 * kPi, kBlur);
    for (int i = 0; i < 2; ++i) {
        const float a = f(k) * 2 * kPi / 6 + f(i) * kPi;
        const float ex = 15 * std::cos(a), ey = 2.2f * std::sin(a);
        capsule(c, rotor, {0, 0}, {ex * 0.8f, ey * 0.8f}, 1.0f, 2.2f, kOrange);
        circle(c, rotor, {ex * 0.9f, ey * 0.9f}, 1.9f, kCream);
    }
    circle(c, rotor, {0, 0}, 1.8f, kOrangeDark);
    outline(c, kEdge);
    return c;
}

Canvas fennet_wait(const zelvo::HolderRecord& r, int k) {
    // A: settled; B: tail swung over; C..H: the yawn opening to its widest.
    const float yawn[8] = {0, 0, 0.15f, 0.35f, 0.55f, 0.75f, 0.9f, 1};
    const float tail[8] = {0.0f, 0.9f, 0.6f, 0.4f, 0.2f, 0.1f, -0.1f, -0.2f};
    FoxPose p;
    p.seated = true;
    p.yawn = yawn[k];
    p.tail = tail[k] - 0.6f;
    p.g.hand[0] = {3, 6};
    p.g.hand[1] = {4, 6};
    if (k >= 6) {  // a stretch at the height of the yawn
        p.g.hand[0] = {-1, -9};
        p.g.hand[1] = {2, -10};
    }
    p.lean = -0.1f - 0.12f * yawn[k];
    return fox_canvas(r, {22, 22, 1.05f}, p);
}

// ---------------------------------------------------------------- Grumbolt

namespace {

namespace grum {
constexpr Rgb kRed{212, 44, 44};
constexpr Rgb kRedDark{140, 22, 28};
constexpr Rgb kTan{236, 196, 140};
constexpr Rgb kCream{250, 240, 220};
constexpr Rgb kGreen{56, 150, 64};
constexpr Rgb kGreenDark{28, 92, 36};
constexpr Rgb kEdge{40, 12, 12};
}  // namespace grum

// Walking and running share one size, fitted to the running canvas.
constexpr float kGrumScale = 0.8f;

void draw_grumbolt(Canvas& c, const Xf& base, const Gait& g, float lean) {
    using namespace grum;
    const Xf xf = base.moved(0, g.bob).rotated(lean);
    limb(c, xf, {-2, 8}, g.foot[0], 2.2f, kRedDark, 2.2f, kGreenDark, 3.5f, g.toe[0]);
    limb(c, xf, {0, 0}, g.hand[0], 2.0f, kRedDark, 2.6f, kTan);
    // Quills: stiff spikes sweeping back off the head and back.
    const Pt roots[5] = {{-2, -14}, {-5, -10}, {-7, -5}, {-7, 0}, {-6, 5}};
    for (int i = 0; i < 5; ++i) {
        const float a = kPi + 0.5f - 0.28f * f(i);
        const Pt tip{roots[i].x + 8 * std::cos(a), roots[i].y + 8 * std::sin(a)};
        polygon(c, xf, {{roots[i].x + 2, roots[i].y - 2}, tip, {roots[i].x + 1, roots[i].y + 3}}, i % 2 ? kRedDark : kRed);
    }
    ellipse(c, xf, {-1, 1}, 7, 8, kRed);
    // Cream crescent on the chest.
    ellipse(c, xf, {3, 2}, 3, 4.5f, kCream);
    ellipse(c, xf, {4.4f, 2}, 2.2f, 4.2f, kRed);
    limb(c, xf, {1, 8}, g.foot[1], 2.3f, kRed, 2.3f, kGreen, 3.7f, g.toe[1]);
    circle(c, xf, {1, -9}, 6.5f, kRed);
    ellipse(c, xf, {7, -7}, 3.6f, 2.6f, kTan, 0.2f);
    circle(c, xf, {10, -7}, 1.3f, kEdge);
    // A heavy brow over a narrow, determined eye.
    ellipse(c, xf, {4, -10}, 1.7f, 2.2f, kCream);
    dot(c, xf, {4.6f, -10}, kEdge);
    line(c, xf, {1.5f, -13.5f}, {6, -12}, kRedDark);
    line(c, xf, {4.5f, -4.5f}, {7.5f, -4.5f}, kRedDark);
    limb(c, xf, {2, 0}, g.hand[1], 2.1f, kRed, 2.8f, kTan);
    // Spiked knuckles.
    Pt fist{2 + g.hand[1].x, g.hand[1].y};
    dot(c, xf, {fist.x + 2.5f, fist.y - 1}, kCream);
}

Canvas grum_canvas(const zelvo::HolderRecord& r, const Xf& xf, const Gait& g, float lean) {
    Canvas c(r.pixel_width, r.pixel_height);
    draw_grumbolt(c, xf, g, lean);
    outline(c, grum::kEdge);
    return c;
}

}  // namespace

Canvas grumbolt_walk(const zelvo::HolderRecord& r, int k) {
    return grum_canvas(r, {19, 21, kGrumScale}, gait(f(k) / 8, 4.5f, 2.5f, 8), 0.05f);
}

Canvas grumbolt_run(const zelvo::HolderRecord& r, int k) {
    Gait g = gait(f(k) / 4 + 0.05f, 5, 3.5f, 7);
    return grum_canvas(r, {15, 18.5f, kGrumScale}, g, 0.3f);
}

Canvas little_grum(const zelvo::HolderRecord& r, int k) {
    using namespace grum;
    Canvas c(r.pixel_width, r.pixel_height);
    const Xf xf{12, 12, 0.55f};
    const Pt head{0, -5.5f};
    // Quills fanned round the head like the full-size figure's, sharp enough
    // at this size to read as spines and not as round ears.
    const float spikes[] = {-90, -58, -122, -28, -152, 2, -182};
    for (int i = 0; i < 7; ++i) {
        const float a = spikes[i] * kPi / 180, n = a + kPi / 2;
        const Pt tip{head.x + 13.5f * std::cos(a), head.y + 13.5f * std::sin(a)};
        const Pt b0{head.x + 5 * std::cos(a) + 3.4f * std::cos(n), head.y + 5 * std::sin(a) + 3.4f * std::sin(n)};
        const Pt b1{head.x + 5 * std::cos(a) - 3.4f * std::cos(n), head.y + 5 * std::sin(a) - 3.4f * std::sin(n)};
        polygon(c, xf, {b0, tip, b1}, i % 2 ? kRedDark : kRed);
    }
    ellipse(c, xf, {-4.5f, 13}, 3.8f, 2.4f, kGreen);
    ellipse(c, xf, {4.5f, 13}, 3.8f, 2.4f, kGreen);
    ellipse(c, xf, {0, 6}, 7, 6.5f, kRed);
    ellipse(c, xf, {0, 6.5f}, 3.8f, 4.2f, kCream);
    for (int s : {-1, 1}) {
        const float fs = f(s);
        Pt h = (k == 1 && s == 1) ? Pt{11, -9} : Pt{fs * 9, 9};
        capsule(c, xf, {fs * 6, 3}, h, 1.9f, kRed);
        circle(c, xf, h, 2.6f, kTan);
    }
    circle(c, xf, head, 7.5f, kRed);
    // A long tan snout down the middle of the face, its dark nose at the tip.
    ellipse(c, xf, {0, head.y + 3.5f}, 3.4f, 4.6f, kTan);
    circle(c, xf, {0, head.y + 6.5f}, 2.0f, kEdge);
    for (int s : {-1, 1}) {
        ellipse(c, xf, {f(s) * 3.6f, head.y - 2}, 1.9f, 2.4f, kCream);
        dot(c, xf, {f(s) * 3.0f, head.y - 1.5f}, kEdge);
        line(c, xf, {f(s) * 6.0f, head.y - 6}, {f(s) * 1.5f, head.y - 4.2f}, kRedDark);
    }
    outline(c, kEdge);
    return c;
}

// ------------------------------------------------------------------ Quenna

namespace {

namespace qn {
constexpr Rgb kPink{248, 132, 188};
constexpr Rgb kPinkDark{196, 78, 140};
constexpr Rgb kSkin{252, 214, 176};
constexpr Rgb kDress{42, 172, 162};
constexpr Rgb kDressDark{22, 112, 108};
constexpr Rgb kBoot{226, 44, 60};
constexpr Rgb kBow{255, 214, 60};
constexpr Rgb kEdge{52, 16, 40};
}  // namespace qn

// One size for her, facing either way and in the hug; her right-running canvas
// is the smallest she runs in.
constexpr float kQuennaScale = 0.8f;

void draw_quenna(Canvas& c, const Xf& base, const Gait& g, float lean, bool hug = false) {
    using namespace qn;
    const Xf xf = base.moved(0, g.bob).rotated(lean);
    limb(c, xf, {-1, 8}, g.foot[0], 1.7f, kPinkDark, 2.0f, kBoot, 3.0f, g.toe[0]);
    if (!hug) limb(c, xf, {0, -1}, g.hand[0], 1.4f, kPinkDark, 1.6f, kSkin);
    // Long ears swept back, tied with a bow.
    ellipse(c, xf, {-6, -13}, 2.4f, 7, kPinkDark, -1.1f);
    ellipse(c, xf, {-5, -15}, 2.6f, 7.5f, kPink, -0.95f);
    ellipse(c, xf, {-4.5f, -15}, 1.2f, 5.2f, kSkin, -0.95f);
    // Dress flaring into a skirt.
    polygon(c, xf, {{-3, -2}, {3, -2}, {7, 9}, {-7, 9}}, kDress);
    line(c, xf, {-6, 8}, {6, 8}, kDressDark);
    limb(c, xf, {1, 8}, g.foot[1], 1.8f, kPink, 2.1f, kBoot, 3.2f, g.toe[1]);
    circle(c, xf, {1, -9}, 6.5f, kPink);
    ellipse(c, xf, {6.5f, -6.5f}, 3.5f, 2.6f, kSkin, 0.2f);
    circle(c, xf, {9.3f, -7.2f}, 1.1f, kPinkDark);
    ellipse(c, xf, {-3, -13}, 2.2f, 1.6f, kBow);
    ellipse(c, xf, {4, -10}, 1.9f, 2.6f, hero::kWhite);
    ellipse(c, xf, {4.8f, -10}, 1.0f, 1.7f, qn::kEdge);
    line(c, xf, {2.5f, -13}, {5.5f, -13.5f}, kEdge);  // lashes
    line(c, xf, {5, -4.5f}, {7, -4.5f}, kPinkDark);
    const Pt h = hug ? Pt{9, -1} : g.hand[1];
    limb(c, xf, {2, -1}, h, 1.5f, kPink, 1.7f, kSkin);
}

Canvas quenna_run(const zelvo::HolderRecord& r, int k, const Xf& xf) {
    Canvas c(r.pixel_width, r.pixel_height);
    draw_quenna(c, xf, gait(f(k) / 3, 6, 3, 8), 0.2f);
    outline(c, qn::kEdge);
    return c;
}

}  // namespace

Canvas quenna_left(const zelvo::HolderRecord& r, int k) {
    Xf xf{25, 30.5f, kQuennaScale};
    xf.mirror = true;
    return quenna_run(r, k, xf);
}

Canvas quenna_right(const zelvo::HolderRecord& r, int k) { return quenna_run(r, k, {21, 19, kQuennaScale}); }

Canvas quenna_catch(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    // The hero faces her from the right; she wraps an arm round him.
    // At his running size he stands a little into the squeeze, knees bent and
    // ears laid back, so both fit the low picture.
    HeroPose hp;
    hp.lean = 0.3f;
    hp.foot[0] = {-1, 7};
    hp.foot[1] = {1, 7};
    hp.hand[0] = {-6, 2};
    hp.hand[1] = {-5, 3};
    hp.ears = 0.7f;
    hp.eyes = k == 1 ? Eyes::Shut : Eyes::Wide;
    Xf hx{33, 20, kHeroScale};
    hx.mirror = true;
    draw_hero(c, hx, hp);
    Gait g = gait(0.25f, 1, 0, 8);
    g.bob = k == 1 ? -2.0f : 0.0f;
    draw_quenna(c, {14, 21, kQuennaScale}, g, 0.2f, true);
    if (k == 1) {  // a heart over the squeeze
        circle(c, {22, 4, 1}, {-1.2f, 0}, 1.6f, hero::kRed);
        circle(c, {22, 4, 1}, {1.2f, 0}, 1.6f, hero::kRed);
        polygon(c, {22, 4, 1}, {{-2.8f, 0.5f}, {2.8f, 0.5f}, {0, 3.5f}}, hero::kRed);
    }
    outline(c, qn::kEdge);
    return c;
}

// ----------------------------------------------------------------- Vornhix

namespace {

namespace vx {
constexpr Rgb kSteel{196, 202, 214};
constexpr Rgb kSteelDark{112, 118, 138};
constexpr Rgb kGlass{162, 222, 240};
constexpr Rgb kGlassLight{230, 250, 255};
constexpr Rgb kSkin{226, 214, 150};
constexpr Rgb kSkinDark{170, 150, 90};
constexpr Rgb kSkinLight{244, 236, 196};
constexpr Rgb kCoat{118, 52, 158};
constexpr Rgb kCoatDark{72, 28, 104};
constexpr Rgb kGold{240, 190, 40};
constexpr Rgb kHair{36, 30, 34};
constexpr Rgb kFlame{255, 150, 30};
constexpr Rgb kFlameCore{255, 240, 140};
constexpr Rgb kLamp{255, 60, 50};
constexpr Rgb kEdge{28, 26, 40};
}  // namespace vx

// Head and shoulders, facing right: tall bald dome, a single round goggle,
// jutting chin beard and a wide toothy grin. Angry narrows the eye.
void vornhix_bust(Canvas& c, const Xf& xf, bool angry) {
    using namespace vx;
    ellipse(c, xf, {0, 18}, 20, 12, kCoat);
    polygon(c, xf, {{-6, 8}, {0, 16}, {6, 8}, {8, 12}, {0, 22}, {-8, 12}}, kGold);
    ellipse(c, xf, {0, -6}, 12, 17, kSkin);
    // Shine on the dome: a soft patch with a bright streak along the crown,
    // open at both ends so it never closes into a ring that reads as an eye.
    ellipse(c, xf, {-5, -13}, 3.5f, 5.5f, kSkinLight, -0.4f);
    arc(c, xf, {0, -6}, 9.5f, 14.5f, 3.5f, 4.2f, hero::kWhite);
    polygon(c, xf, {{4, 8}, {16, 12}, {6, 14}}, kHair);   // chin beard
    // Grin.
    ellipse(c, xf, {7, 4}, 6, angry ? 2.0f : 3.4f, kEdge);
    for (int i = 0; i < 4; ++i) line(c, xf, {3.0f + 2.2f * f(i), 2.5f}, {3.0f + 2.2f * f(i), angry ? 4.0f : 5.5f}, hero::kWhite);
    // Goggle and brow.
    circle(c, xf, {7, -7}, 5, kSteelDark);
    circle(c, xf, {7, -7}, 3.6f, angry ? kLamp : kGlassLight);
    circle(c, xf, {8, -7}, 1.4f, kEdge);
    const float tilt = angry ? 4.0f : -1.0f;
    capsule(c, xf, {1, -13 - tilt * 0.3f}, {14, -13 + tilt}, 1.6f, kHair);
    ellipse(c, xf, {12, -1}, 3, 2, kSkinDark);  // nose
    ellipse(c, xf, {-9, -4}, 2.5f, 4, kSkinDark);  // ear
}

void hover_pod(Canvas& c, const Xf& xf, int k, bool angry) {
    using namespace vx;
    // Exhaust below, its length flickering frame to frame.
    const float flame = 16 + 7 * f(k % 2);
    polygon(c, xf, {{-10, 38}, {10, 38}, {0, 38 + flame}}, kFlame);
    polygon(c, xf, {{-5, 38}, {5, 38}, {0, 34 + flame * 0.6f}}, kFlameCore);
    polygon(c, xf, {{-14, 30}, {14, 30}, {9, 40}, {-9, 40}}, kSteelDark);
    // Glass dome with the driver inside.
    ellipse(c, xf, {0, -8}, 40, 40, kGlass);
    vornhix_bust(c, xf.moved(0, -12), angry);
    arc(c, xf, {0, -8}, 35, 35, 3.6f, 4.4f, kGlassLight);
    arc(c, xf, {0, -8}, 32, 32, 3.7f, 4.2f, kGlassLight);
    // Bowl, rim band and rivets.
    fill_shape(c, xf, {-62, 0}, {62, 34},
               [](Pt p) { return p.y >= 4 && (p.x * p.x) / (62.0f * 62.0f) + ((p.y - 4) * (p.y - 4)) / (30.0f * 30.0f) <= 1; },
               kSteel);
    fill_shape(c, xf, {-62, 0}, {62, 34},
               [](Pt p) { return p.y >= 20 && (p.x * p.x) / (62.0f * 62.0f) + ((p.y - 4) * (p.y - 4)) / (30.0f * 30.0f) <= 1; },
               kSteelDark);
    ellipse(c, xf, {0, 4}, 64, 6, kSteelDark);
    ellipse(c, xf, {0, 3}, 62, 4.5f, kSteel);
    for (int i = -4; i <= 4; ++i) circle(c, xf, {13.0f * f(i), 12}, 1.6f, kSteelDark);
    // Lamps blink in turn.
    for (int i = 0; i < 3; ++i) {
        const bool lit = (i + k) % 2 == 0;
        circle(c, xf, {-24.0f + 24 * f(i), 26}, 3, lit ? kLamp : kCoatDark);
    }
    // Control stick in front of him.
    capsule(c, xf, {22, 2}, {18, -8}, 1.5f, kSteelDark);
    circle(c, xf, {18, -9}, 2.5f, kLamp);
}

Canvas pod_canvas(const zelvo::HolderRecord& r, int k, bool mirror, bool angry) {
    Canvas c(r.pixel_width, r.pixel_height);
    Xf xf{78, 60, 1.0f};
    xf.mirror = mirror;
    hover_pod(c, xf, k, angry);
    outline(c, vx::kEdge);
    return c;
}

}  // namespace

Canvas vornhix_right(const zelvo::HolderRecord& r, int k) { return pod_canvas(r, k, false, false); }

Canvas vornhix_left(const zelvo::HolderRecord& r, int k) { return pod_canvas(r, k, true, k == 2); }

Canvas vorn_jet(const zelvo::HolderRecord& r, int k) {
    using namespace vx;
    Canvas c(r.pixel_width, r.pixel_height);
    const Xf xf{24, 22, 1};
    // Two stomping legs, the far one darker; the step swaps between frames.
    const float s = k == 0 ? 1.0f : -1.0f;
    for (int leg = 0; leg < 2; ++leg) {
        const float d = leg == 0 ? -s : s;
        const Rgb col = leg == 0 ? kSteelDark : kSteel;
        const Pt hip{leg == 0 ? -5.0f : 4.0f, 9}, knee{hip.x + 5 * d, 16 - (d > 0 ? 2.0f : 0.0f)},
            foot{hip.x + 3 * d, 25 - (d > 0 ? 3.0f : 0.0f)};
        capsule(c, xf, hip, knee, 2.2f, col);
        capsule(c, xf, knee, foot, 2.0f, col);
        circle(c, xf, knee, 2.4f, kSteelDark);
        ellipse(c, xf, {foot.x + 2, foot.y + 1.5f}, 5, 2, col);
    }
    // Jet pack behind with its flame.
    const float flame = k == 0 ? 7.0f : 11.0f;
    polygon(c, xf, {{-17, 2}, {-17, 8}, {-17 - flame, 5}}, kFlame);
    polygon(c, xf, {{-17, 3.5f}, {-17, 6.5f}, {-17 - flame * 0.55f, 5}}, kFlameCore);
    polygon(c, xf, {{-16, -4}, {-11, -6}, {-11, 10}, {-16, 8}}, kSteelDark);
    // Egg-shaped cabin with a round window showing the driver.
    ellipse(c, xf, {0, 0}, 12, 11, kCoat);
    ellipse(c, xf, {0, 5}, 12, 5, kCoatDark);
    circle(c, xf, {4, -3}, 6, kGlass);
    vornhix_bust(c, {xf.ox + 4, xf.oy - 3, 0.22f}, false);
    arc(c, xf, {4, -3}, 5, 5, 3.7f, 4.6f, kGlassLight);
    for (int i = 0; i < 3; ++i) circle(c, xf, {-6.0f + 5 * f(i), 8}, 1, kGold);
    capsule(c, xf, {-4, -11}, {-6, -17}, 0.8f, kSteelDark);  // antenna
    circle(c, xf, {-6, -17}, 1.6f, k == 0 ? kLamp : kGold);
    outline(c, kEdge);
    return c;
}

}  // namespace painter
