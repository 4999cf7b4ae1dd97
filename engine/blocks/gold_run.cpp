// The golden hero runs along the top edge of the window, from a random Left to the right limit.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneGoldRun = 4;
}

void play_gold_run(Stage& stage) {
    run_along_top(stage, kSceneGoldRun);
    stage.re_pick();
}

}  // namespace zelvo
