#include "engine/player.h"

namespace zelvo {

void SequencePlayer::block_raster_sweeps() {
    pause(kStepPause);
    re_pick();
}

}  // namespace zelvo
