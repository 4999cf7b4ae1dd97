// The fox sits at random spots and hops on each time it has yawned to the end.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneYawn = 14;
}

void play_yawn_hops(Stage& stage) {
    hop_about(stage, kSceneYawn, stage.window().fox_yawn(17));
    stage.re_pick();
}

}  // namespace zelvo
