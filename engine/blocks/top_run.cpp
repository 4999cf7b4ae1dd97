// The hero runs along the top edge of the window, from a random Left to the right limit.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneHeroRun = 1;
}

void SequencePlayer::block_top_run() {
    run_along_top(kSceneHeroRun);
    re_pick();
}

}  // namespace zelvo
