#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_villain_sequence() {
    for (;;) pause(kStepPause);
}

}  // namespace zelvo
