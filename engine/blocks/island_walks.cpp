// The echidna walks beneath the floating island, at a fresh height on every pass.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneEchidnaWalk = 21;
constexpr std::int16_t kPasses = 4;
}

void SequencePlayer::block_island_walks() {
    do {
        main_sprite().Top = random_top();
        place_island_over_runner();
        w_.scene = kSceneEchidnaWalk;
        run_right(0.0f, kRunStep);
        ++w_.pass_count;
    } while (w_.pass_count < kPasses);
    w_.floating_island.Visible = false;
    re_pick();
}

}  // namespace zelvo
