// The fox sits at random spots and hops on each time it has yawned to the end.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneYawn = 14;
constexpr std::int16_t kHops = 31;
}

void SequencePlayer::block_yawn_hops() {
    Holder& fox = main_sprite();
    w_.scene = kSceneYawn;
    fox.top = random_top();
    fox.left = random_left();
    do hop_after(w_.fox_yawn(17));
    while (w_.pass_count < kHops);
    re_pick();
}

}  // namespace zelvo
