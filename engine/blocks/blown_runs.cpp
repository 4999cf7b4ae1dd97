#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_blown_runs() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
