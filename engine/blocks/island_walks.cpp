// The echidna walks beneath the floating island, at a fresh height on every pass.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneEchidnaWalk = 21;
}

void SequencePlayer::block_island_walks() {
    island_passes(kSceneEchidnaWalk, kRunStep);
    re_pick();
}

}  // namespace zelvo
