#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_island_walks() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
