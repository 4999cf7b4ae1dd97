// Block 12: the heroine runs after the hero, who turns at every step to run
// away from her; when she reaches him the two vanish into a hug for a while,
// then come back where they were and the chase goes on. Never ends.
#include "engine/player.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneChase = 18;
constexpr std::int16_t kSceneCatch = 19;

constexpr float kHeroineStep = 90.0f;
constexpr float kHeroStep = SequencePlayer::kRunStep;
constexpr int kDirectionDraw = 20;
constexpr std::int16_t kRightwardFrom = 10;   // direction values 10 and up run right
constexpr std::int16_t kFleeLeft = 0;
constexpr std::int16_t kFleeRight = 20;
constexpr std::int16_t kCatchPauses = 120;

}  // namespace

void SequencePlayer::block_heroine_chase() {
    start_scene_from_first_frames(kSceneChase);
    for (;;) {
        start_heroine_pass();
        do heroine_chase_step();
        while (!heroine_pass_ended());
    }
}

void SequencePlayer::start_heroine_pass() {
    Holder& heroine = main_sprite();
    Holder& hero = second_sprite();
    heroine.top = random_top();
    hero.top = random_top();
    w_.second_dir = static_cast<std::int16_t>(roll(kDirectionDraw));
    w_.main_dir = static_cast<std::int16_t>(roll(kDirectionDraw));

    // A draw of exactly 10 keeps that runner where the last pass left it.
    if (w_.main_dir > kRightwardFrom) heroine.left = 0.0f;
    else if (w_.main_dir < kRightwardFrom) heroine.left = window_width();
    if (w_.second_dir < kRightwardFrom) hero.left = 2.0f * hero.width;
    else if (w_.second_dir > kRightwardFrom) hero.left = window_width() - 2.0f * hero.width;
    hero.visible = true;
}

void SequencePlayer::heroine_chase_step() {
    Holder& heroine = main_sprite();
    Holder& hero = second_sprite();
    heroine.left += w_.main_dir >= kRightwardFrom ? kHeroineStep : -kHeroineStep;
    hero.left += w_.second_dir >= kRightwardFrom ? kHeroStep : -kHeroStep;

    // He runs away from her; with equal Lefts he keeps his way.
    if (heroine.left > hero.left) w_.second_dir = kFleeLeft;
    if (heroine_catches_hero()) play_catch();
    if (heroine.left < hero.left) w_.second_dir = kFleeRight;

    pause(kStepPause);
}

bool SequencePlayer::heroine_pass_ended() {
    const Holder& heroine = main_sprite();
    // On a narrow window a leftward pass never brings her right edge past
    // the limit; it ends once she has wholly left the window on the left.
    // A rightward pass that starts where she stood, off the left edge after a
    // leftward one, runs on to the limit like any other.
    const bool leftward = w_.main_dir < kRightwardFrom;
    return heroine.left + heroine.width > kRightLimit || (leftward && gone_off_left(heroine));
}

bool SequencePlayer::within_reach(const Holder& a, const Holder& b) {
    return b.left <= a.left + a.width && b.left >= a.left - a.width &&
           b.top <= a.top + a.height && b.top >= a.top - a.height;
}

bool SequencePlayer::heroine_catches_hero() {
    // Corners within either figure's reach; not an overlap of the two pictures.
    return within_reach(main_sprite(), second_sprite()) ||
           within_reach(second_sprite(), main_sprite());
}

void SequencePlayer::play_catch() {
    Holder& heroine = main_sprite();
    Holder& hero = second_sprite();
    Holder& hug = w_.heroine_hug(0);
    hug.left = hero.left;
    hug.top = hero.top;
    heroine.visible = false;
    hero.visible = false;
    hug.visible = true;

    w_.pass_count = 0;
    w_.scene = kSceneCatch;
    do {
        pause(kStepPause);
        ++w_.pass_count;
    } while (w_.pass_count != kCatchPauses);
    w_.pass_count = 0;

    hug.visible = false;
    hero.visible = true;
    heroine.visible = true;
    start_scene_from_first_frames(kSceneChase);
}

}  // namespace zelvo
