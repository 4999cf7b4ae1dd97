// The hero is blown across the window to the right and back to the left, each
// run at a fresh random height.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneBlownRight = 5;
constexpr std::int16_t kSceneBlownLeft = 6;
constexpr std::int16_t kPasses = 6;

// The hero enters at the window's right edge and is blown left until he has
// wholly left the window.
void blow_left(Stage& stage) {
    Holder& hero = stage.main_sprite();
    hero.left = stage.window_width();
    do {
        hero.left -= Stage::kRunStep;
        stage.pause(Stage::kStepPause);
    } while (!(hero.left + hero.width < 0.0f));
}

}  // namespace

void play_blown_runs(Stage& stage) {
    Holder& hero = stage.main_sprite();
    play_passes(stage, kPasses, [&] {
        hero.top = stage.random_top();
        stage.window().scene = kSceneBlownRight;
        run_right(stage, 0.0f, Stage::kRunStep);
        hero.top = stage.random_top();
        stage.window().scene = kSceneBlownLeft;
        blow_left(stage);
    });
    stage.re_pick();
}

}  // namespace zelvo
