// The echidna runs beneath the floating island, at a fresh height on every pass.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneEchidnaRun = 20;
constexpr float kIslandRunStep = 120.0f;
}

void play_island_runs(Stage& stage) {
    island_passes(stage, kSceneEchidnaRun, kIslandRunStep);
    stage.re_pick();
}

}  // namespace zelvo
