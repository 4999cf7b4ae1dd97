// The hero somersaults across the window, at a fresh height on every pass.
#include "engine/player.h"

namespace zelvo {

namespace {
constexpr std::int16_t kSceneSomersault = 7;
constexpr std::int16_t kPasses = 4;
}

void SequencePlayer::block_somersault_runs() {
    do {
        main_sprite().top = random_top();
        w_.scene = kSceneSomersault;
        run_right(0.0f, kRunStep);
        ++w_.pass_count;
    } while (w_.pass_count < kPasses);
    re_pick();
}

}  // namespace zelvo
