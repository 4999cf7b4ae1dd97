// The introduction that opens every saver run, whatever the sequence choice.
#pragma once

#include "engine/stage.h"

namespace zelvo {

// The row of four, the title card and the two banner planes, then the
// player's one re-pick before its main loop.
void play_introduction(Stage& stage);

}  // namespace zelvo
