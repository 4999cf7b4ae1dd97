#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_yawn_hops() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
