// Zelvo the burrowkin: a round blue digger with a banded shell and big ears.
#pragma once

#include "art.h"

namespace painter {

// Every full-size picture of the hero draws him at this scale, so he keeps one
// height as he turns, stops and runs; it is fitted to his smallest running canvas.
constexpr float kHeroScale = 0.9f;

enum class Eyes { Open, Up, Wide, Shut, Dazed };

// Side view, facing right in the figure frame (mirror the transform for left).
// Limb points are offsets in figure units from the hip or shoulder.
struct HeroPose {
    float lean = 0;            // forward tilt of the whole figure, radians
    float bob = 0;             // vertical body offset
    Pt foot[2] = {{-1, 9}, {1, 9}};    // far, near
    float toe[2] = {0, 0};     // foot tilt (negative lifts the toe)
    Pt hand[2] = {{1, 7}, {2, 7}};
    float tuck = 0;            // 0 upright .. 1 head tucked, limbs drawn in
    float ears = 0;            // ears swept back, radians
    Eyes eyes = Eyes::Open;
    bool mouth = false;        // open, shouting
    bool blur = false;         // legs a spinning blur
    float blur_phase = 0;
};

void draw_hero(Canvas& c, const Xf& xf, const HeroPose& p);
// Rolled into a ball; spin turns the bands and the peeking face.
void draw_hero_ball(Canvas& c, const Xf& xf, float spin);
// Curled up mid-somersault, turned by angle (radians, clockwise): a compact
// figure whose parts stay whole at every angle.
void draw_hero_tucked(Canvas& c, const Xf& xf, float angle);
// Lying on his back, head to the right, knees up, resting.
void draw_hero_lying(Canvas& c, const Xf& xf);
// Cleans a figure before its outline: no lone pixels, no one-pixel spurs.
void tidy(Canvas& c);
// outline(), without ring pixels that hang on to the figure by one side.
void outline_smooth(Canvas& c, Rgb edge);
// Facing the viewer: arms 0 down .. 1 raised and waving.
void draw_hero_front(Canvas& c, const Xf& xf, float arms, bool face_only = false);

// The run cycle, phase 0..1; stride scales the legs' reach.
HeroPose hero_run(float phase, float stride = 1);

// Colour swaps for the golden and the scorched forms.
Rgb hero_gold(Rgb c);
Rgb hero_scorched(Rgb c);

}  // namespace painter
