#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_top_run() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
