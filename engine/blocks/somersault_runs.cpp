// The hero somersaults across the window, at a fresh height on every pass.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneSomersault = 7;
constexpr std::int16_t kPasses = 4;
}

void play_somersault_runs(Stage& stage) {
    SaverWindow& w = stage.window();
    do {
        stage.main_sprite().top = stage.random_top();
        w.scene = kSceneSomersault;
        run_right(stage, 0.0f, Stage::kRunStep);
        ++w.pass_count;
    } while (w.pass_count < kPasses);
    stage.re_pick();
}

}  // namespace zelvo
