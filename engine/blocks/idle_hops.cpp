// The hero idles at random spots and hops on each time its idle cycle comes round.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneIdle = 3;
constexpr std::int16_t kHops = 31;
}

void play_idle_hops(Stage& stage) {
    SaverWindow& w = stage.window();
    Holder& hero = stage.main_sprite();
    hero.top = stage.random_top();
    w.scene = kSceneIdle;
    hero.left = stage.random_left();
    do hop_after(stage, w.hero_idle(4));
    while (w.pass_count < kHops);
    stage.re_pick();
}

}  // namespace zelvo
