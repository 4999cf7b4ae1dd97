// Block 13: a little figure hops about the window, jumping to a new random
// spot each time a check finds its second frame on show. Never ends.
#include "engine/player.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneLittle = 22;
constexpr int kFigureDraw = 20;
constexpr std::int16_t kFirstCycleLastCount = 30;   // hops go on while pass_count is at most this
// Past the first cycle only "above kFirstCycleLastCount" matters; holding the
// count here keeps it in range however long the saver runs.
constexpr std::int16_t kHopCountCeiling = kFirstCycleLastCount + 1;

}  // namespace

void SequencePlayer::block_little_hops() {
    for (;;) {
        start_little_cycle();
        do little_hop();
        while (w_.pass_count <= kFirstCycleLastCount);
    }
}

void SequencePlayer::start_little_cycle() {
    w_.scene = kSceneLittle;
    p_.seed_random_from_clock();
    w_.little_pick = static_cast<std::int16_t>(roll(kFigureDraw));
    main_sprite().left = random_left();
    main_sprite().top = random_top();
}

void SequencePlayer::little_hop() {
    p_.seed_random_from_clock();
    frame_wait([this] { return main_shows_little_hop_frame(); }, kHopPause);
    if (w_.pass_count < kHopCountCeiling) ++w_.pass_count;
    main_sprite().top = random_top();
    main_sprite().left = random_left();
}

bool SequencePlayer::main_shows_little_hop_frame() const {
    // Either figure's second frame will do, whichever figure was drawn.
    return main_shows(w_.little_echidna(2)) || main_shows(w_.little_hero(2));
}

}  // namespace zelvo
