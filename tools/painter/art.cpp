/*
 * Turns a sprite record into its picture: paint_artwork looks the record's name up in a table of
 * painters and calls the one found with the record's pattern letter turned into a frame index.
 * Each hero painter makes a canvas of the record's pixel size, sets a HeroPose (or picks the
 * lying, ball, tucked or front drawing), draws it through an Xf, then rings it with kEdge.
 * Painters for the rest of the cast and the props come from the included headers and sit in the
 * same table. paint_icon_art draws the front-facing hero on a square icon-sized canvas.
 */
#include "art.h"

#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "cast.h"
#include "hero.h"
#include "props.h"

namespace painter {

using namespace hero;

namespace {

constexpr float kPi = 3.14159265f;

// Turns a frame index into a float so pose arithmetic such as f(k) / 8.0f divides in floating
// point, not as integers.
float f(int v) { return static_cast<float>(v); }

// Streaks trailing a moving figure, drawn in pixels.
void speed_lines(Canvas& c, int x0, int x1, std::initializer_list<int> rows, Rgb col) {
    // Pixel coordinates, not figure units, so the streaks keep their length whatever the figure's
    // scale.
    for (int y : rows) line_px(c, x0, y, x1, y, col);
}

// A plus sign whose arms reach r pixels from the centre, 2r + 1 pixels across.
void sparkle(Canvas& c, int x, int y, int r, Rgb col) {
    line_px(c, x - r, y, x + r, y, col);
    line_px(c, x, y - r, x, y + r, col);
}

// Three overlapping circles in figure units; the small white one is drawn last so it stays on top
// as a highlight.
void puff(Canvas& c, const Xf& xf, Pt at, float r) {
    circle(c, xf, at, r, kGreyLight);
    circle(c, xf, {at.x + r * 0.9f, at.y + r * 0.3f}, r * 0.8f, kGreyLight);
    circle(c, xf, {at.x - r * 0.2f, at.y - r * 0.2f}, r * 0.45f, kWhite);
}

// ---- the hero's sets; k is the frame's pattern letter as a number ----

Canvas saver_run(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    // The display slots hold the opening stride; 1..8 are the eight-step run.
    const float phase = k == 0 ? 0.125f : f(k - 1) / 8.0f;
    draw_hero(c, {r.pixel_width / 2.0f - 1, 30, kHeroScale}, hero_run(phase));
    outline(c, kEdge);
    return c;
}

Canvas idle(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    HeroPose p;
    Xf xf{26, 29, kHeroScale};
    // Any k above 5 falls to the standing pose; k 0 keeps the default pose.
    switch (k) {
        case 0: break;
        case 1:  // the near foot tapping
            p.foot[1] = {2.5f, 7.5f};
            p.toe[1] = -0.55f;
            p.hand[1] = {-2, 5};
            break;
        case 2:  // bending down
            p.bob = 4;
            p.lean = 0.3f;
            p.foot[0] = {1, 5};
            p.foot[1] = {3, 5};
            p.hand[0] = p.hand[1] = {5, 5};
            break;
        case 3:  // sitting
            p.bob = 8;
            p.lean = 0.1f;
            p.foot[0] = {5, 2};
            p.foot[1] = {7, 2};
            p.hand[0] = p.hand[1] = {5, 3};
            p.eyes = Eyes::Shut;
            break;
        case 4:  // lying on his back, resting
            // The lying figure has its own drawing and placement, so this case outlines and
            // returns early instead of reaching draw_hero below.
            draw_hero_lying(c, {25, 41, kHeroScale});
            outline(c, kEdge);
            return c;
        case 5:  // rising, eyes already up
            p.bob = 3;
            p.lean = -0.05f;
            p.foot[0] = {0, 6};
            p.foot[1] = {2, 6};
            p.eyes = Eyes::Up;
            break;
        default:  // standing, looking up
            p.lean = -0.15f;
            p.eyes = Eyes::Up;
            break;
    }
    draw_hero(c, xf, p);
    outline(c, kEdge);
    return c;
}

Canvas push(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    HeroPose p;
    p.lean = 0.32f;
    p.hand[0] = {16, 0};
    p.hand[1] = {17, 2};
    // One row of two foot positions per frame; k must be 0, 1 or 2.
    const Pt steps[3][2] = {{{-9, 5}, {2, 8}}, {{-5, 7}, {-3, 8}}, {{0, 8}, {-9, 5}}};
    p.foot[0] = steps[k][0];
    p.foot[1] = steps[k][1];
    p.ears = 0.2f;
    draw_hero(c, {14, 27, kHeroScale}, p);
    outline(c, kEdge);
    // His paws meet the card he pushes, which stands just past the picture.
    return shifted(c, c.width() - 2 - rightmost_lit(c), 0);
}

Canvas spring(const zelvo::HolderRecord& r) {
    Canvas c(r.pixel_width, r.pixel_height);
    HeroPose p;
    p.bob = -1;
    p.lean = -0.08f;
    p.foot[0] = {0, 11};
    p.foot[1] = {1, 11};
    p.toe[0] = p.toe[1] = 0.7f;
    p.hand[0] = {-3, -19};
    p.hand[1] = {2, -20};
    p.eyes = Eyes::Up;
    p.ears = 0.6f;
    draw_hero(c, {26, 28, kHeroScale}, p);
    // Three short vertical strokes, rows 48 to 51, under the springing feet.
    for (int x : {18, 27, 35}) line_px(c, x, 48, x, 51, kBlueLight);
    outline(c, kEdge);
    return c;
}

Canvas jump_top(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    HeroPose p;
    p.foot[0] = {-2, 7};
    p.foot[1] = {3, 6};
    p.hand[0] = {-9, -17};
    p.hand[1] = {7, -19};
    // k 0 is the plain leap, k 1 startled with wide eyes, k 2 startled and dazed.
    if (k >= 1) {  // startled
        p.hand[0] = {-14, -12};
        p.hand[1] = {11, -15};
        p.eyes = k == 2 ? Eyes::Dazed : Eyes::Wide;
        p.mouth = true;
        p.ears = -0.25f;
    }
    const Xf xf{27, 31, kHeroScale};
    draw_hero(c, xf, p);
    if (k == 2) {
        // Recolouring comes before the puffs so the smoke keeps its own grey and white, and before
        // outline so the edge is not recoloured.
        recolour(c, hero_scorched);
        puff(c, xf, {-12, -17}, 3);
        puff(c, xf, {11, -20}, 2.5f);
    }
    outline(c, kEdge);
    return c;
}

Canvas spin(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    // k × 60 degrees, so six frames make one full turn of the ball.
    draw_hero_ball(c, {30, 31, kHeroScale}, f(k) * 2 * kPi / 6);
    speed_lines(c, 3, 12, {22, 30, 38}, kBlueLight);
    outline(c, kEdge);
    return c;
}

Canvas curl(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    if (k == 3) {
        draw_hero_ball(c, {28, 37, kHeroScale}, 0);
    } else {
        HeroPose p;
        // For k 0..2 the tuck, lean, bob and ears grow step by step and the feet rise; at k 2,
        // tuck is 1.05, lean 1.25, bob 8 and the feet sit at y 3.
        p.tuck = 0.35f * f(k + 1);
        p.lean = 0.35f + 0.45f * f(k);
        p.bob = 4.0f + 2.0f * f(k);
        p.foot[0] = {2, 6 - 1.5f * f(k)};
        p.foot[1] = {4, 6 - 1.5f * f(k)};
        p.hand[0] = p.hand[1] = {5, 5};
        p.ears = 0.4f + 0.4f * f(k);
        p.eyes = k == 0 ? Eyes::Open : Eyes::Shut;
        draw_hero(c, {27, 30, kHeroScale}, p);
    }
    outline(c, kEdge);
    return c;
}

Canvas dash(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    HeroPose p = hero_run(0);
    p.blur = true;
    p.blur_phase = f(k) / 4.0f;
    p.lean = 0.26f;
    p.hand[0] = {-7, 2};
    p.hand[1] = {-6, 4};
    p.ears = 0.55f;
    draw_hero(c, {29, 29, kHeroScale}, p);
    // The streaks end at x 9 on even frames and x 11 on odd ones, so they flicker as the blur
    // phase advances by a quarter each frame.
    speed_lines(c, 2, 9 + 2 * (k % 2), {16, 24, 32}, kBlueLight);
    outline(c, kEdge);
    return c;
}

Canvas somersault(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    const Xf xf{27, 28, kHeroScale};
    if (k == 0) {
        draw_hero(c, xf, hero_run(0));
    } else {
        // The turn is k × 30 degrees and the tuck is sin(k × 15°); only k 4 to 8 (sine at least
        // 0.866) pass 0.85 and draw the closed ball.
        const float a = 2 * kPi * f(k) / 12.0f;
        const float tuck = std::sin(kPi * f(k) / 12.0f);
        if (tuck > 0.85f) {
            draw_hero_ball(c, xf.moved(0, 2), a);
        } else {
            draw_hero_tucked(c, xf.moved(0, 2), a);
            // Tucked frames are finished with tidy and outline_smooth in place of the plain
            // outline and return here.
            tidy(c);
            outline_smooth(c, kEdge);
            return c;
        }
    }
    outline(c, kEdge);
    return c;
}

Canvas blown(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    // One tilt per frame, so k must be 0..3; the streak rows move down 3 pixels per frame.
    const float angles[4] = {-1.57f, -1.3f, -1.05f, -1.85f};
    HeroPose p;
    p.hand[0] = {-5 + f(k), -9};
    p.hand[1] = {7, -8 + f(k)};
    p.foot[0] = {-4, 9};
    p.foot[1] = {4 - f(k), 8};
    p.eyes = Eyes::Wide;
    p.mouth = true;
    p.ears = 0.6f;
    draw_hero(c, Xf{30, 27, kHeroScale}.rotated(angles[k]), p);
    const int y0 = 8 + 3 * k;
    speed_lines(c, 2, 10, {y0, y0 + 17, y0 + 30}, kGreyLight);
    outline(c, kEdge);
    return c;
}

Canvas golden(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    draw_hero(c, {27, 30, kHeroScale}, hero_run(f(k) / 4.0f));
    recolour(c, hero_gold);
    outline(c, kEdge);
    // Frame k puts the big white sparkle at spots[k] and a small gold one at the opposite corner,
    // (k + 2) % 4.
    const int spots[4][2] = {{7, 9}, {47, 6}, {6, 40}, {48, 36}};
    // Sparkles are drawn after outline, so they get no dark ring.
    sparkle(c, spots[k][0], spots[k][1], 2, kWhite);
    sparkle(c, spots[(k + 2) % 4][0], spots[(k + 2) % 4][1], 1, kGoldLight);
    return c;
}

Canvas run_left(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    Xf xf{25, 24, kHeroScale};
    xf.mirror = true;
    // Mirroring flips the run to face left; the phase steps in sevenths of a cycle.
    draw_hero(c, xf, hero_run(f(k) / 7.0f));
    outline(c, kEdge);
    return c;
}

Canvas little_zel(const zelvo::HolderRecord& r, int k) {
    Canvas c(r.pixel_width, r.pixel_height);
    draw_hero_front(c, {12, 13, 0.56f}, f(k));
    outline(c, kEdge);
    return c;
}

using Painter = std::function<Canvas(const zelvo::HolderRecord&, int)>;

// Built once on first call and kept for the program's life; the string_view keys point at string
// literals, so they never dangle.
const std::map<std::string_view, Painter>& painters() {
    static const std::map<std::string_view, Painter> table = {
        {"imgSaver", saver_run},
        {"Image3", idle},
        {"Image2", push},
        {"Image5", [](const zelvo::HolderRecord& r, int) { return spring(r); }},
        {"Image6", jump_top},
        {"Image7", spin},
        {"Image8", curl},
        {"Image9", dash},
        {"zelvo_turn", somersault},
        {"Zelvo_blow", blown},
        {"Zelvo_gold", golden},
        {"zelvo_left", run_left},
        {"little_zel", little_zel},
        {"fennet_walk", fennet_walk},
        {"fennet_run", fennet_run},
        {"fennet_run_fast", fennet_run_fast},
        {"fennet_fly", fennet_fly},
        {"fennet_wait", fennet_wait},
        {"grumbolt_walk", grumbolt_walk},
        {"grumbolt_run", grumbolt_run},
        {"little_grum", little_grum},
        {"quenna_left", quenna_left},
        {"quenna_dorrin", quenna_right},
        {"quenna_catch", quenna_catch},
        {"Vornhix_1", vornhix_right},
        {"vornhix_left", vornhix_left},
        {"vorn_jet", vorn_jet},
        {"Image10", plane_right},
        {"Image11", plane_left},
        {"floating_island", island},
        {"Image1", title_card},
        {"trademark_logo", studio_logo},
    };
    return table;
}

}  // namespace

Canvas paint_artwork(const zelvo::HolderRecord& r) {
    const auto& t = painters();
    auto it = t.find(r.name);
    // An unknown name gives a zero-sized canvas, which callers take as a set with no artwork.
    if (it == t.end()) return Canvas(0, 0);
    // The letter becomes a zero-based index, 'A' to 0 and 'C' to 2; the painter receives it
    // unchecked and indexes its pose tables with it.
    return it->second(r, r.pattern - 'A');
}

Canvas paint_icon_art() {
    Canvas c(zelvo::kIconSize, zelvo::kIconSize);
    // The final true is passed only here, for the icon drawing.
    draw_hero_front(c, {16, 20.5f, 0.9f}, 0, true);
    outline(c, kEdge);
    return c;
}

}  // namespace painter
