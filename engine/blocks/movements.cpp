// The movements that several blocks share. Every step reads the size of the
// picture on show at that moment: a tick inside the pause may have changed it.
#include "engine/player.h"

namespace zelvo {

// Shared movements of the main sprite and the floating island. Each loop moves by a step, pauses
// and then tests an edge, so it always moves and pauses at least once, even when the sprite starts
// past its end. The passes keep count in the window's pass_count, which callers also read.
void SequencePlayer::run_right(float from_left, float step) {
    Holder& hero = main_sprite();
    hero.left = from_left;
    do {
        hero.left += step;
        pause(kStepPause);
    } while (!(hero.left + hero.width > kRightLimit));
}

void SequencePlayer::run_along_top(std::int16_t scene) {
    main_sprite().top = window_top();
    w_.scene = scene;
    run_right(random_left(), kRunStep);
}

void SequencePlayer::island_passes(std::int16_t scene, float step) {
    constexpr std::int16_t kPasses = 4;
    // pass_count is not reset here; a caller starting at 0 gets four passes, and one starting at 4
    // or more still gets one.
    do {
        main_sprite().top = random_top();
        place_island_over_runner();
        w_.scene = scene;
        run_right(0.0f, step);
        ++w_.pass_count;
    } while (w_.pass_count < kPasses);
    // The island is shown again on every pass by place_island_over_runner.
    w_.floating_island.visible = false;
}

void SequencePlayer::run_left() {
    Holder& hero = main_sprite();
    hero.left = window_width();
    do {
        hero.left -= kRunStep;
        pause(kStepPause);
    } while (!(hero.left + hero.width < 0.0f));
}

void SequencePlayer::sweep() {
    Holder& hero = main_sprite();
    // Each row starts at the left edge and steps by the picture's width. With height 300, a top of
    // 0 and a window 1200 high, rows play at 0, 300, 600 and 900.
    do {
        hero.left = 0.0f;
        do {
            hero.left += hero.width;
            pause(kStepPause);
        } while (!(hero.left + hero.width > kRightLimit));
        hero.top += hero.height;
    } while (!(hero.top + hero.height > window_height()));
}

// Callers loop on pass_count, so each hop here counts toward their total.
void SequencePlayer::hop_after(const Holder& frame) {
    frame_wait([&] { return main_shows(frame); }, kHopPause);
    ++w_.pass_count;
    Holder& hero = main_sprite();
    hero.top = random_top();
    hero.left = random_left();
}

void SequencePlayer::place_island_over_runner() {
    const Holder& runner = main_sprite();
    // The island sits one runner height above the runner, with its left edge at mid-window.
    w_.floating_island.top = runner.top - runner.height;
    w_.floating_island.left = window_width() / 2.0f;
    w_.floating_island.visible = true;
}

}  // namespace zelvo
