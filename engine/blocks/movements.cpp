#include "engine/blocks/movements.h"

namespace zelvo {

namespace {

// The floating island is placed above the runner and shown.
void place_island_over_runner(Stage& stage) {
    const Holder& runner = stage.main_sprite();
    Holder& island = stage.window().floating_island;
    island.top = runner.top - runner.height;
    island.left = stage.window_width() / 2.0f;
    island.visible = true;
}

}  // namespace

void run_right(Stage& stage, float from_left, float step) {
    Holder& hero = stage.main_sprite();
    hero.left = from_left;
    do {
        hero.left += step;
        stage.pause(Stage::kStepPause);
    } while (!(hero.left + hero.width > Stage::kRightLimit));
}

void run_along_top(Stage& stage, std::int16_t scene) {
    stage.main_sprite().top = stage.window_top();
    stage.window().scene = scene;
    run_right(stage, stage.random_left(), Stage::kRunStep);
}

void island_passes(Stage& stage, std::int16_t scene, float step) {
    constexpr std::int16_t kPasses = 4;
    play_passes(stage, kPasses, [&] {
        stage.main_sprite().top = stage.random_top();
        place_island_over_runner(stage);
        stage.window().scene = scene;
        run_right(stage, 0.0f, step);
    });
    stage.window().floating_island.visible = false;
}

void hop_about(Stage& stage, std::int16_t scene, const Holder& frame) {
    constexpr std::int16_t kHops = 31;
    Holder& sprite = stage.main_sprite();
    stage.window().scene = scene;
    sprite.top = stage.random_top();
    sprite.left = stage.random_left();
    play_passes(stage, kHops, [&] {
        stage.frame_wait([&] { return stage.main_shows(frame); }, Stage::kHopPause);
        sprite.top = stage.random_top();
        sprite.left = stage.random_left();
    });
}

}  // namespace zelvo
