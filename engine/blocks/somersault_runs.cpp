// The hero somersaults across the window, at a fresh height on every pass.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneSomersault = 7;
constexpr std::int16_t kPasses = 4;
}

void play_somersault_runs(Stage& stage) {
    play_passes(stage, kPasses, [&] {
        stage.main_sprite().top = stage.random_top();
        stage.window().scene = kSceneSomersault;
        run_right(stage, 0.0f, Stage::kRunStep);
    });
    stage.re_pick();
}

}  // namespace zelvo
