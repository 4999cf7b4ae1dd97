#include "hero.h"

#include <cmath>

namespace painter {

using namespace hero;

namespace {

constexpr float kPi = 3.14159265f;

// Armour plates: arcs concentric about the belly, so the back reads as bands
// that would close into a ball.
void shell(Canvas& c, const Xf& xf, Pt ctr, float rx, float ry, Pt pivot) {
    ellipse(c, xf, ctr, rx, ry, kBlue);
    fill_shape(c, xf, {ctr.x - rx, ctr.y - ry}, {ctr.x + rx, ctr.y + ry},
               [&](Pt p) {
                   float ex = (p.x - ctr.x) / rx, ey = (p.y - ctr.y) / ry;
                   if (ex * ex + ey * ey > 1) return false;
                   float d = std::hypot(p.x - pivot.x, p.y - pivot.y);
                   return d > 7 && std::fmod(d, 4.5f) < 1.1f;
               },
               kBlueDark);
    ellipse(c, xf, {ctr.x - rx * 0.35f, ctr.y - ry * 0.5f}, rx * 0.28f, ry * 0.18f, kBlueLight, -0.5f);
}

void eye(Canvas& c, const Xf& xf, Pt e, Eyes kind) {
    switch (kind) {
        case Eyes::Shut:
            line(c, xf, {e.x - 2, e.y}, {e.x + 1.5f, e.y + 0.5f}, kEdge);
            return;
        case Eyes::Dazed:
            ellipse(c, xf, e, 2.2f, 2.8f, kWhite);
            line(c, xf, {e.x - 1, e.y - 1}, {e.x + 1, e.y + 1}, kEdge);
            line(c, xf, {e.x - 1, e.y + 1}, {e.x + 1, e.y - 1}, kEdge);
            return;
        case Eyes::Wide:
            ellipse(c, xf, e, 2.7f, 3.4f, kWhite);
            dot(c, xf, {e.x + 0.8f, e.y}, kEdge);
            return;
        case Eyes::Up:
            ellipse(c, xf, e, 2.2f, 3.0f, kWhite);
            ellipse(c, xf, {e.x + 0.8f, e.y - 1.6f}, 1.0f, 1.3f, kEdge);
            return;
        case Eyes::Open:
            ellipse(c, xf, e, 2.2f, 3.0f, kWhite);
            ellipse(c, xf, {e.x + 1.0f, e.y - 0.2f}, 1.0f, 1.6f, kEdge);
            return;
    }
}

void foot(Canvas& c, const Xf& xf, Pt at, float tilt, Rgb col, Rgb claw) {
    ellipse(c, xf, {at.x + 1.5f, at.y}, 4.2f, 2.2f, col, tilt);
    dot(c, xf, {at.x + 1.5f + 3.6f * std::cos(tilt), at.y + 3.6f * std::sin(tilt)}, claw);
}

void leg(Canvas& c, const Xf& xf, Pt hip, Pt off, float tilt, bool near) {
    Pt f{hip.x + off.x, hip.y + off.y};
    capsule(c, xf, hip, f, 3.0f, 2.2f, near ? kBlue : kBlueDark);
    foot(c, xf, f, tilt, near ? kTan : kTanDark, kEdge);
}

void arm(Canvas& c, const Xf& xf, Pt sh, Pt off, bool near) {
    Pt h{sh.x + off.x, sh.y + off.y};
    capsule(c, xf, sh, h, 2.2f, 1.8f, near ? kBlue : kBlueDark);
    circle(c, xf, h, 2.2f, near ? kTan : kTanDark);
}

}  // namespace

void draw_hero(Canvas& c, const Xf& base, const HeroPose& p) {
    const Xf xf = base.moved(0, p.bob).rotated(p.lean);
    const float t = p.tuck;
    const Pt hip_far{-3, 8}, hip_near{1, 9}, sh_far{1, 0}, sh_near{4, 1};
    const Pt head{6 + 2 * t, -8 + 5 * t};

    // Far side first, so the body overlaps it.
    if (!p.blur) leg(c, xf, hip_far, p.foot[0], p.toe[0], false);
    arm(c, xf, sh_far, p.hand[0], false);
    // Far ear, then the stubby tail.
    ellipse(c, xf, {head.x - 5, head.y - 7}, 2.8f, 6.5f, kBlueDark, -0.55f - p.ears);
    capsule(c, xf, {-10, 7}, {-14, 9}, 2.4f, 1.2f, kBlueDark);

    if (p.blur) {
        // Legs spun into a wheel of blue and tan streaks.
        ellipse(c, xf, {0, 13}, 9.5f, 6.5f, kBlueDark);
        for (int i = 0; i < 3; ++i) {
            float a = p.blur_phase * 2 * kPi / 3 + static_cast<float>(i) * 2 * kPi / 3;
            arc(c, xf, {0, 13}, 8.5f, 5.5f, a, a + 1.2f, kTan);
            arc(c, xf, {0, 13}, 6.0f, 3.8f, a + 1.0f, a + 2.0f, kBlueLight);
        }
    }

    shell(c, xf, {-1, 2}, 11.5f, 10.5f, {7, 7});
    ellipse(c, xf, {5, 5}, 5.0f, 5.5f, kTan);

    if (!p.blur) leg(c, xf, hip_near, p.foot[1], p.toe[1], true);

    // Raised arms go up behind the head so the paws show above it.
    const bool raised = p.hand[1].y < -6;
    if (raised) arm(c, xf, sh_near, p.hand[1], true);
    // Head: round, big near ear swept back, tan snout with a dark nose.
    circle(c, xf, head, 8.0f, kBlue);
    ellipse(c, xf, {head.x - 2, head.y - 8.5f}, 3.3f, 7.0f, kBlue, -0.3f - p.ears);
    ellipse(c, xf, {head.x - 1.7f, head.y - 8.0f}, 1.5f, 4.8f, kTan, -0.3f - p.ears);
    ellipse(c, xf, {head.x + 7, head.y + 3}, 4.6f, 3.2f, kTan, 0.15f);
    circle(c, xf, {head.x + 11, head.y + 2}, 1.6f, kEdge);
    eye(c, xf, {head.x + 3.5f, head.y - 1.5f}, p.eyes);
    if (p.mouth)
        ellipse(c, xf, {head.x + 7, head.y + 5}, 1.8f, 1.5f, kRedDark);
    else
        line(c, xf, {head.x + 5.5f, head.y + 5}, {head.x + 8.5f, head.y + 5}, kTanDark);

    if (!raised) arm(c, xf, sh_near, p.hand[1], true);
}

void draw_hero_ball(Canvas& c, const Xf& xf, float spin) {
    const float r = 12;
    circle(c, xf, {0, 0}, r, kBlue);
    const float cs = std::cos(spin), sn = std::sin(spin);
    fill_shape(c, xf, {-r, -r}, {r, r},
               [&](Pt p) {
                   if (p.x * p.x + p.y * p.y > r * r) return false;
                   float u = p.x * cs + p.y * sn;
                   return std::fmod(u + 40.0f, 5.0f) < 1.3f;
               },
               kBlueDark);
    // The tucked face and a paw, carried round by the spin.
    Pt f{7 * std::cos(spin + 0.9f), 7 * std::sin(spin + 0.9f)};
    ellipse(c, xf, f, 3.6f, 3.0f, kTan, spin);
    dot(c, xf, {f.x * 1.35f, f.y * 1.35f}, kEdge);
    Pt ear{9 * std::cos(spin - 0.6f), 9 * std::sin(spin - 0.6f)};
    ellipse(c, xf, ear, 1.8f, 3.2f, kBlueLight, spin);
    // Light from the upper left does not turn with the ball.
    arc(c, xf, {0, 0}, r - 2.5f, r - 2.5f, 3.5f, 4.6f, kBlueLight);
}

void draw_hero_tucked(Canvas& c, const Xf& base, float angle) {
    const Xf xf = base.rotated(angle);
    // Every part is a round shape at least four pixels across, so no angle
    // leaves a sliver of it peeking past another.
    const Pt head{5, -5}, body{-1, 2};
    // The ear lies back along the curl, clear of the head.
    ellipse(c, xf, {head.x - 6.5f, head.y - 3.5f}, 2.8f, 6.0f, kBlue, -1.25f);
    ellipse(c, xf, {head.x - 6.8f, head.y - 3.7f}, 1.2f, 3.8f, kTan, -1.25f);
    circle(c, xf, body, 9.8f, kBlue);
    // Bands round the curled back, kept inside the body's rim.
    const Pt pivot{4, 6};
    for (float band : {8.0f, 11.5f}) {
        Pt prev{};
        bool had = false;
        for (int i = 0; i <= 64; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / 64;
            const Pt p{pivot.x + band * std::cos(a), pivot.y + band * std::sin(a)};
            const bool in = std::hypot(p.x - body.x, p.y - body.y) < 8.0f && std::hypot(p.x - head.x, p.y - head.y) > 8.0f;
            if (in && had) line(c, xf, prev, p, kBlueDark);
            prev = p;
            had = in;
        }
    }
    ellipse(c, xf, {body.x - 4, body.y - 3}, 3.0f, 1.8f, kBlueLight, -0.8f);
    // Feet drawn up to the chest, a paw clasped round the shins.
    ellipse(c, xf, {1, 9}, 4.4f, 2.6f, kTanDark, -0.2f);
    ellipse(c, xf, {4.5f, 8}, 4.4f, 2.6f, kTan, -0.45f);
    circle(c, xf, {8, 4}, 2.4f, kTan);
    circle(c, xf, head, 7.0f, kBlue);
    // The seam of the neck keeps the head apart from the curled back.
    arc(c, xf, head, 7.0f, 7.0f, 1.9f, 3.4f, kBlueDark);
    // Snout tucked towards the knees, the eye squeezed shut.
    ellipse(c, xf, {head.x + 6.5f, head.y + 1.5f}, 4.2f, 3.0f, kTan, 0.3f);
    circle(c, xf, {head.x + 9.0f, head.y + 2.2f}, 1.4f, kEdge);
    line(c, xf, {head.x + 1.0f, head.y - 2.5f}, {head.x + 4.0f, head.y - 1.5f}, kEdge);
    line(c, xf, {head.x + 1.0f, head.y - 2.0f}, {head.x + 4.0f, head.y - 1.0f}, kEdge);
}

void draw_hero_lying(Canvas& c, const Xf& xf) {
    // Drawn level rather than as the standing figure turned over, so head,
    // body and feet each keep a clear shape.
    const Pt head{13, -2};
    capsule(c, xf, {-12, 4}, {-16, 5}, 2.4f, 1.2f, kBlueDark);  // tail
    // Far leg and foot, raised behind the near one.
    capsule(c, xf, {-5, -2}, {-3, -13}, 2.6f, 2.2f, kBlueDark);
    ellipse(c, xf, {-2.5f, -15}, 4.0f, 2.2f, kTanDark, -0.2f);
    // The banded shell underneath, the belly turned up.
    ellipse(c, xf, {-2, 1}, 12.5f, 7.0f, kBlue);
    for (float x : {-9.0f, -4.5f, 0.0f}) arc(c, xf, {x + 8, -6}, 11, 11, 1.75f, 2.35f, kBlueDark);
    ellipse(c, xf, {1.5f, -3.5f}, 6.5f, 3.0f, kTan);
    // Near leg bent up at the knee, sole to the sky.
    capsule(c, xf, {-8, -1}, {-10, -11}, 2.8f, 2.3f, kBlue);
    ellipse(c, xf, {-10.5f, -13.5f}, 4.2f, 2.3f, kTan, -0.2f);
    dot(c, xf, {-14.0f, -12.5f}, kEdge);
    // Head resting on the ground, ear laid flat behind it, snout up.
    ellipse(c, xf, {head.x + 7, head.y + 3.5f}, 7.0f, 2.8f, kBlue, 0.15f);
    ellipse(c, xf, {head.x + 7.5f, head.y + 3.2f}, 4.8f, 1.3f, kTan, 0.15f);
    circle(c, xf, head, 7.5f, kBlue);
    ellipse(c, xf, {head.x + 1.5f, head.y - 7}, 3.2f, 4.4f, kTan, 0.2f);
    circle(c, xf, {head.x + 2.5f, head.y - 10.5f}, 1.6f, kEdge);
    line(c, xf, {head.x - 3.5f, head.y - 3}, {head.x - 0.5f, head.y - 2}, kEdge);
    line(c, xf, {head.x + 4.5f, head.y - 6}, {head.x + 4.5f, head.y - 3.5f}, kTanDark);
    // Paws folded on the belly.
    capsule(c, xf, {6, -2}, {3, -6}, 2.0f, 1.8f, kBlue);
    circle(c, xf, {2.5f, -6.5f}, 2.2f, kTan);
}

namespace {

// One pass of tidy(); true when it changed a pixel.
bool tidy_pass(Canvas& c) {
    bool changed = false;
    const Canvas before = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Rgb me = before.at(x, y);
            if (me == kBlack) continue;
            Rgb seen[8];
            int count[8] = {}, kinds = 0, lit4 = 0;
            bool alone = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !before.inside(x + dx, y + dy)) continue;
                    const Rgb n = before.at(x + dx, y + dy);
                    if (n == me) alone = false;
                    if (n == kBlack) continue;
                    if (dx == 0 || dy == 0) ++lit4;
                    int i = 0;
                    while (i < kinds && !(seen[i] == n)) ++i;
                    if (i == kinds) seen[kinds++] = n;
                    ++count[i];
                }
            if (lit4 <= 1) {
                c.set(x, y, kBlack);
                changed = true;
            } else if (alone && kinds > 0) {
                int best = 0;
                for (int i = 1; i < kinds; ++i)
                    if (count[i] > count[best]) best = i;
                c.set(x, y, seen[best]);
                changed = true;
            }
        }
    return changed;
}

}  // namespace

void tidy(Canvas& c) {
    // Lone pixels of a colour take their neighbours' commonest colour, and
    // one-pixel spurs off the silhouette go, so the ring drawn round the
    // figure afterwards runs smooth. Clearing a spur can bare the next one,
    // hence the repeats; a handful is plenty for shapes this size.
    constexpr int kMaxPasses = 8;
    for (int i = 0; i < kMaxPasses && tidy_pass(c); ++i) {
    }
}

void outline_smooth(Canvas& c, Rgb edge) {
    // A pixel of the figure poking out alone between dark pixels (the nose at
    // the snout's tip, say) gets a ring pixel that hangs on by one side; such
    // pixels are dropped and the ring drawn again.
    constexpr int kMaxPasses = 8;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        Canvas ringed = c;
        outline(ringed, edge);
        bool changed = false;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                if (!(c.at(x, y) == kBlack) || ringed.at(x, y) == kBlack) continue;
                int lit = 0, lx = 0, ly = 0;
                const int n[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& d : n) {
                    const int u = x + d[0], v = y + d[1];
                    if (ringed.inside(u, v) && !(ringed.at(u, v) == kBlack)) {
                        ++lit;
                        lx = u;
                        ly = v;
                    }
                }
                if (lit == 1) {
                    c.set(lx, ly, kBlack);
                    changed = true;
                }
            }
        if (!changed || pass + 1 == kMaxPasses) {
            c = ringed;
            return;
        }
    }
}

void draw_hero_front(Canvas& c, const Xf& xf, float arms, bool face_only) {
    const Pt head{0, -4};
    if (!face_only) {
        // Feet, body with the tan belly, arms.
        ellipse(c, xf, {-4.5f, 12}, 3.5f, 2.2f, kTan);
        ellipse(c, xf, {4.5f, 12}, 3.5f, 2.2f, kTan);
        ellipse(c, xf, {0, 6}, 8, 6.5f, kBlue);
        ellipse(c, xf, {0, 7}, 4.5f, 4.5f, kTan);
        for (int s : {-1, 1}) {
            float fs = static_cast<float>(s);
            Pt sh{fs * 6.5f, 3};
            Pt h = arms < 0.5f ? Pt{fs * 9.5f, 8} : Pt{fs * 11.0f, -3};
            capsule(c, xf, sh, h, 1.8f, kBlue);
            circle(c, xf, h, 2.0f, kTan);
        }
    }
    for (int s : {-1, 1}) {
        float fs = static_cast<float>(s);
        ellipse(c, xf, {fs * 6.5f, -12}, 3.4f, 6.5f, kBlue, fs * 0.45f);
        ellipse(c, xf, {fs * 6.3f, -11.5f}, 1.6f, 4.5f, kTan, fs * 0.45f);
    }
    circle(c, xf, head, 8.5f, kBlue);
    ellipse(c, xf, {head.x, head.y + 3.5f}, 5.0f, 3.5f, kTan);
    for (int s : {-1, 1}) {
        float fs = static_cast<float>(s);
        ellipse(c, xf, {fs * 3.0f, head.y - 2.2f}, 2.0f, 2.7f, kWhite);
        ellipse(c, xf, {fs * 2.6f, head.y - 1.8f}, 0.9f, 1.5f, kEdge);
    }
    ellipse(c, xf, {head.x, head.y + 2}, 1.6f, 1.1f, kEdge);
    line(c, xf, {head.x - 1.5f, head.y + 5}, {head.x + 1.5f, head.y + 5}, kTanDark);
}

HeroPose hero_run(float phase, float stride) {
    HeroPose p;
    const float a = 2 * kPi * phase;
    p.lean = 0.18f;
    p.bob = -1.5f * std::fabs(std::sin(a));
    for (int i = 0; i < 2; ++i) {
        float b = a + (i == 0 ? kPi : 0);
        p.foot[i] = {7.5f * stride * std::sin(b), 8.5f - 3.5f * std::max(0.0f, -std::cos(b))};
        p.toe[i] = -0.35f * std::cos(b);
        // Arms swing against the legs.
        p.hand[i] = {-5.5f * std::sin(b), 5.0f - 1.5f * std::cos(b)};
    }
    p.ears = 0.25f;
    return p;
}

Rgb hero_gold(Rgb c) {
    if (c == kBlueDark) return kGoldDark;
    if (c == kBlue) return kGold;
    if (c == kBlueLight) return kGoldLight;
    if (c == kTanDark) return kGold;
    if (c == kTan) return kWhite;
    return c;
}

Rgb hero_scorched(Rgb c) {
    if (c == kBlueDark || c == kTanDark || c == kRedDark) return kGreyDark;
    if (c == kBlue || c == kTan || c == kRed) return kGreyLight;
    if (c == kBlueLight) return kWhite;
    return c;
}

}  // namespace painter
