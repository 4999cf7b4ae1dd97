#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_idle_hops() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
