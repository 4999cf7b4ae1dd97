// Block 13: a little figure hops about the window, jumping to a new random
// spot each time a check finds its second frame on show. Never ends.
#include "engine/blocks/blocks.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneLittle = 22;
constexpr int kFigureDraw = 20;
constexpr std::int16_t kFirstCycleLastCount = 30;   // hops go on while pass_count is at most this
// Past the first cycle only "above kFirstCycleLastCount" matters; holding the
// count here keeps it in range however long the saver runs.
constexpr std::int16_t kHopCountCeiling = kFirstCycleLastCount + 1;

void start_little_cycle(Stage& stage) {
    stage.window().scene = kSceneLittle;
    stage.seed_random_from_clock();
    stage.window().little_pick = static_cast<std::int16_t>(stage.roll(kFigureDraw));
    stage.main_sprite().left = stage.random_left();
    stage.main_sprite().top = stage.random_top();
}

bool main_shows_little_hop_frame(const Stage& stage) {
    // Either figure's second frame will do, whichever figure was drawn.
    const SaverWindow& w = stage.window();
    return stage.main_shows(w.little_echidna(2)) || stage.main_shows(w.little_hero(2));
}

void little_hop(Stage& stage) {
    stage.seed_random_from_clock();
    stage.frame_wait([&] { return main_shows_little_hop_frame(stage); }, Stage::kHopPause);
    std::int16_t& hops = stage.window().pass_count;
    if (hops < kHopCountCeiling) ++hops;
    stage.main_sprite().top = stage.random_top();
    stage.main_sprite().left = stage.random_left();
}

}  // namespace

void play_little_hops(Stage& stage) {
    for (;;) {
        start_little_cycle(stage);
        do little_hop(stage);
        while (stage.window().pass_count <= kFirstCycleLastCount);
    }
}

}  // namespace zelvo
