// The movements that several blocks share. Every step reads the size of the
// picture on show at that moment: a tick inside the pause may have changed it.
#include "engine/player.h"

namespace zelvo {

void SequencePlayer::run_right(float from_left, float step) {
    Holder& hero = main_sprite();
    hero.Left = from_left;
    do {
        hero.Left += step;
        pause(kStepPause);
    } while (!(hero.Left + hero.Width > kRightLimit));
}

void SequencePlayer::run_along_top(std::int16_t scene) {
    main_sprite().Top = window_top();
    w_.scene = scene;
    run_right(random_left(), kRunStep);
}

void SequencePlayer::island_passes(std::int16_t scene, float step) {
    constexpr std::int16_t kPasses = 4;
    do {
        main_sprite().Top = random_top();
        place_island_over_runner();
        w_.scene = scene;
        run_right(0.0f, step);
        ++w_.pass_count;
    } while (w_.pass_count < kPasses);
    w_.floating_island.Visible = false;
}

void SequencePlayer::run_left() {
    Holder& hero = main_sprite();
    hero.Left = window_width();
    do {
        hero.Left -= kRunStep;
        pause(kStepPause);
    } while (!(hero.Left + hero.Width < 0.0f));
}

void SequencePlayer::sweep() {
    Holder& hero = main_sprite();
    do {
        hero.Left = 0.0f;
        do {
            hero.Left += hero.Width;
            pause(kStepPause);
        } while (!(hero.Left + hero.Width > kRightLimit));
        hero.Top += hero.Height;
    } while (!(hero.Top + hero.Height > window_height()));
}

void SequencePlayer::hop_after(const Holder& frame) {
    frame_wait([&] { return main_shows(frame); }, kHopPause);
    ++w_.pass_count;
    Holder& hero = main_sprite();
    hero.Top = random_top();
    hero.Left = random_left();
}

void SequencePlayer::place_island_over_runner() {
    const Holder& runner = main_sprite();
    w_.floating_island.Top = runner.Top - runner.Height;
    w_.floating_island.Left = window_width() / 2.0f;
    w_.floating_island.Visible = true;
}

}  // namespace zelvo
