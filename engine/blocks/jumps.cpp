// The hero springs up from a fixed height at random Lefts, pops at the top of
// the window and falls out at the bottom.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneRise = 8;
constexpr std::int16_t kScenePop = 9;
constexpr std::int16_t kSceneFall = 10;
// The same height on every window, so on a low one the jump starts out of sight.
constexpr float kJumpStart = 6120.0f;
constexpr std::int16_t kJumps = 11;

// The rise and the fall pause before they move, so a jump is seen first at
// its starting height and the pop at the height the rise reached. The hero
// rises until his Top reaches the window's Top, and falls until he has
// dropped below the window.
void rise(Stage& stage) {
    Holder& hero = stage.main_sprite();
    do {
        stage.pause(Stage::kStepPause);
        hero.top -= hero.height;
    } while (!(hero.top <= stage.window_top()));
}

void fall(Stage& stage) {
    Holder& hero = stage.main_sprite();
    do {
        stage.pause(Stage::kStepPause);
        hero.top += hero.height;
    } while (!(hero.top > stage.window_height()));
}

}  // namespace

void play_jumps(Stage& stage) {
    SaverWindow& w = stage.window();
    Holder& hero = stage.main_sprite();
    play_passes(stage, kJumps, [&] {
        hero.top = kJumpStart;
        w.scene = kSceneRise;
        hero.show_picture_of(w.hero_spring);   // the rise scene animates nothing
        hero.left = stage.random_left();
        rise(stage);
        w.scene = kScenePop;
        stage.frame_wait([&] { return stage.main_shows(w.hero_pop(3)); }, Stage::kStepPause);
        w.scene = kSceneFall;
        fall(stage);
    });
    stage.re_pick();
}

}  // namespace zelvo
