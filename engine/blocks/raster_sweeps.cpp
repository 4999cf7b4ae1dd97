// The hero sweeps the window row by row: first rolled up as a ball from the
// top, then at full speed from a random height.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneBallSweep = 11;
constexpr std::int16_t kSceneSpeedSweep = 12;
}

void SequencePlayer::block_raster_sweeps() {
    main_sprite().top = window_top();
    w_.scene = kSceneBallSweep;
    sweep();
    main_sprite().top = random_top();
    w_.scene = kSceneSpeedSweep;
    sweep();
    re_pick();
}

}  // namespace zelvo
