#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_heroine_chase() {
    for (;;) pause(kStepPause);
}

}  // namespace zelvo
