#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_somersault_runs() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
