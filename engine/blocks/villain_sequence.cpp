// Block 11: the villain's pod crosses the window three times, then three more
// times at the full size of its pictures, then chases another character a
// random number of times; and again, for ever.
#include "engine/player.h"

namespace zelvo {

namespace {

constexpr std::int16_t kScenePodLeftward = 15;
constexpr std::int16_t kScenePodRightward = 16;
constexpr std::int16_t kSceneChase = 30;

constexpr float kPodStep = SequencePlayer::kRunStep;
constexpr float kChasedStep = 90.0f;     // the main sprite, the one being chased
constexpr float kPursuerStep = SequencePlayer::kRunStep;   // the pod on the second sprite
constexpr float kEnlargedPodWidth = 2355.0f;
constexpr float kEnlargedPodHeight = 2055.0f;
constexpr std::int16_t kLastPodPassIndex = 2;   // passes counted 1 to 3
constexpr int kPassTargetDraw = 6;
constexpr int kDirectionDraw = 20;
constexpr int kCharacterDraw = 20;
constexpr std::int16_t kLastGrumRoll = 14;
constexpr std::int16_t kFennetWalkRoll = 15;
constexpr std::int16_t kFennetFastRoll = 16;
constexpr std::int16_t kFennetRunRoll = 17;

}  // namespace

void SequencePlayer::block_villain_sequence() {
    for (;;) {
        pod_passes(false);
        pod_passes(true);
        villain_chase();
    }
}

void SequencePlayer::pod_passes(bool enlarged) {
    do {
        pod_pass(enlarged);
        ++w_.pass_count;
    } while (w_.pass_count <= kLastPodPassIndex);
    w_.pass_count = 0;
}

void SequencePlayer::pod_pass(bool enlarged) {
    Holder& pod = w_.pod_left(0);
    main_sprite().visible = false;

    w_.scene = kScenePodLeftward;
    // Placed from the size it has now: in the first cycle the enlarged pod
    // therefore starts partly beyond the right edge.
    pod.left = window_width() - pod.width;
    pod.top = random_top();
    pod.visible = true;
    if (enlarged) {
        // Never undone: later cycles cross with the enlarged pod throughout.
        pod.width = kEnlargedPodWidth;
        pod.height = kEnlargedPodHeight;
    }
    pod_crosses_leftward();

    w_.scene = kScenePodRightward;
    pod.left = pod.width;
    pod.top = random_top();
    pod.visible = true;
    pod_crosses_rightward();

    main_sprite().visible = true;
}

void SequencePlayer::pod_crosses_leftward() {
    Holder& pod = w_.pod_left(0);
    do {
        pod.left -= kPodStep;
        pause(kStepPause);
    } while (!(pod.left - pod.width < 0.0f));
}

void SequencePlayer::pod_crosses_rightward() {
    Holder& pod = w_.pod_left(0);
    do {
        pod.left += kPodStep;
        pause(kStepPause);
    } while (!(pod.left + pod.width > window_width()));
}

void SequencePlayer::villain_chase() {
    w_.pod_left(0).visible = false;
    start_scene_from_first_frames(kSceneChase);
    w_.pass_target = static_cast<std::int16_t>(roll(kPassTargetDraw));
    // Reaching the target, not meeting it exactly, ends the chase, so that a
    // target of 0 gives one pass instead of an endless chase.
    do chase_pass();
    while (w_.pass_count < w_.pass_target);
    w_.pass_count = 0;
}

void SequencePlayer::chase_pass() {
    main_sprite().top = random_top();
    second_sprite().top = random_top();
    w_.main_dir = static_cast<std::int16_t>(roll(kDirectionDraw));
    choose_chase_character();
    run_chase_pass();
}

void SequencePlayer::choose_chase_character() {
    if (chase_runs_leftward()) {
        w_.chase_char = "quenna";
        return;
    }
    char_roll_ = static_cast<std::int16_t>(roll(kCharacterDraw));
    if (char_roll_ <= kLastGrumRoll) w_.chase_char = "grum";
    else if (char_roll_ == kFennetWalkRoll) w_.chase_char = "fennet_walk";
    else if (char_roll_ == kFennetFastRoll) w_.chase_char = "fennet_fast";
    else if (char_roll_ == kFennetRunRoll) w_.chase_char = "fennet_run";
    // The remaining rolls keep the figure of the pass before; the very first
    // pass has none yet, and a chase without a figure would show a stale picture.
    else if (w_.chase_char.empty()) w_.chase_char = "grum";
}

void SequencePlayer::run_chase_pass() {
    Holder& chased = main_sprite();
    Holder& pod = second_sprite();
    const bool leftward = chase_runs_leftward();
    // The pod starts two of its own widths out of view, with the width it has now.
    if (leftward) {
        chased.left = window_width();
        pod.left = window_width() + 2.0f * pod.width;
    } else {
        chased.left = 0.0f;
        pod.left = -2.0f * pod.width;
    }
    pod.visible = true;
    do {
        chased.left += leftward ? -kChasedStep : kChasedStep;
        pod.left += leftward ? -kPursuerStep : kPursuerStep;
        pause(kStepPause);
    } while (!chase_pass_ended());
    ++w_.pass_count;
    pod.visible = false;
}

bool SequencePlayer::chase_pass_ended() {
    const Holder& chased = main_sprite();
    // On a narrow window a leftward runner's right edge never reaches the
    // limit; once wholly off the left edge there is nothing more to show.
    // A rightward pass ends at the limit only.
    return chased.left + chased.width > kRightLimit || (chase_runs_leftward() && gone_off_left(chased));
}

}  // namespace zelvo
