#include "engine/player.h"

namespace zelvo {

void SequencePlayer::play_introduction() { re_pick(); }

}  // namespace zelvo
