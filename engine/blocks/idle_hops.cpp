// The hero idles at random spots and hops on each time its idle cycle comes round.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneIdle = 3;
constexpr std::int16_t kHops = 31;
}

void SequencePlayer::block_idle_hops() {
    Holder& hero = main_sprite();
    hero.top = random_top();
    w_.scene = kSceneIdle;
    hero.left = random_left();
    do hop_after(w_.hero_idle(4));
    while (w_.pass_count < kHops);
    re_pick();
}

}  // namespace zelvo
