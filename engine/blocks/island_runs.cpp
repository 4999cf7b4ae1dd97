// The echidna runs beneath the floating island, at a fresh height on every pass.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneEchidnaRun = 20;
constexpr float kIslandRunStep = 120.0f;
}

void SequencePlayer::block_island_runs() {
    island_passes(kSceneEchidnaRun, kIslandRunStep);
    re_pick();
}

}  // namespace zelvo
