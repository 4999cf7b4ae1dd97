// The fox sits at random spots and hops on each time it has yawned to the end.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneYawn = 14;
constexpr std::int16_t kHops = 31;
}

void play_yawn_hops(Stage& stage) {
    SaverWindow& w = stage.window();
    Holder& fox = stage.main_sprite();
    w.scene = kSceneYawn;
    fox.top = stage.random_top();
    fox.left = stage.random_left();
    do hop_after(stage, w.fox_yawn(17));
    while (w.pass_count < kHops);
    stage.re_pick();
}

}  // namespace zelvo
