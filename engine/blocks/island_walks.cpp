// The echidna walks beneath the floating island, at a fresh height on every pass.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneEchidnaWalk = 21;
}

void play_island_walks(Stage& stage) {
    island_passes(stage, kSceneEchidnaWalk, Stage::kRunStep);
    stage.re_pick();
}

}  // namespace zelvo
