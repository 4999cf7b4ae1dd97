// The hero sweeps the window row by row: first rolled up as a ball from the
// top, then at full speed from a random height.
#include "engine/blocks/blocks.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneBallSweep = 11;
constexpr std::int16_t kSceneSpeedSweep = 12;

// The hero crosses the window row by row, each step his own Width and each
// row his own Height lower, from his current Top until a row would reach past
// the window's bottom edge.
void sweep(Stage& stage) {
    Holder& hero = stage.main_sprite();
    do {
        hero.left = 0.0f;
        do {
            hero.left += hero.width;
            stage.pause(Stage::kStepPause);
        } while (!(hero.left + hero.width > Stage::kRightLimit));
        hero.top += hero.height;
    } while (!(hero.top + hero.height > stage.window_height()));
}

}  // namespace

void play_raster_sweeps(Stage& stage) {
    SaverWindow& w = stage.window();
    stage.main_sprite().top = stage.window_top();
    w.scene = kSceneBallSweep;
    sweep(stage);
    stage.main_sprite().top = stage.random_top();
    w.scene = kSceneSpeedSweep;
    sweep(stage);
    stage.re_pick();
}

}  // namespace zelvo
