// The hero idles at random spots and hops on each time its idle cycle comes round.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneIdle = 3;
}

void play_idle_hops(Stage& stage) {
    // The cycle's last frame looks like its first two; only this one ends a wait.
    hop_about(stage, kSceneIdle, stage.window().hero_idle(4));
    stage.re_pick();
}

}  // namespace zelvo
