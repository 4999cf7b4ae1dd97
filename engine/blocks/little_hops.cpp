#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_little_hops() {
    for (;;) pause(kStepPause);
}

}  // namespace zelvo
