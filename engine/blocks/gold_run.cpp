#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_gold_run() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
