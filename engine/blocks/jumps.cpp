#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_jumps() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
