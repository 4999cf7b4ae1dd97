// Block 11: the villain's pod crosses the window three times, then three more
// times at the full size of its pictures, then chases another character a
// random number of times; and again, for ever.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {

constexpr std::int16_t kScenePodLeftward = 15;
constexpr std::int16_t kScenePodRightward = 16;
constexpr std::int16_t kSceneChase = 30;

constexpr float kPodStep = Stage::kRunStep;
constexpr float kChasedStep = 90.0f;     // the main sprite, the one being chased
constexpr float kPursuerStep = Stage::kRunStep;   // the pod on the second sprite
constexpr float kEnlargedPodWidth = 2355.0f;
constexpr float kEnlargedPodHeight = 2055.0f;
constexpr std::int16_t kLastPodPassIndex = 2;   // passes counted 1 to 3
constexpr int kPassTargetDraw = 6;
constexpr int kCharacterDraw = 20;
constexpr std::int16_t kLastGrumRoll = 14;
constexpr std::int16_t kFennetWalkRoll = 15;
constexpr std::int16_t kFennetFastRoll = 16;
constexpr std::int16_t kFennetRunRoll = 17;

class VillainSequence {
public:
    explicit VillainSequence(Stage& stage) : stage_(stage), w_(stage.window()) {}

    [[noreturn]] void play() {
        for (;;) {
            pod_passes(false);
            pod_passes(true);
            chase();
        }
    }

private:
    // Three passes of the pod, then pass_count 0.
    void pod_passes(bool enlarged) {
        do {
            pod_pass(enlarged);
            ++w_.pass_count;
        } while (w_.pass_count <= kLastPodPassIndex);
        w_.pass_count = 0;
    }

    // One leftward and one rightward crossing.
    void pod_pass(bool enlarged) {
        Holder& pod = w_.pod_left(0);
        stage_.main_sprite().visible = false;

        w_.scene = kScenePodLeftward;
        // Placed from the size it has now: in the first cycle the enlarged pod
        // therefore starts partly beyond the right edge.
        pod.left = stage_.window_width() - pod.width;
        pod.top = stage_.random_top();
        pod.visible = true;
        if (enlarged) {
            // Never undone: later cycles cross with the enlarged pod throughout.
            pod.width = kEnlargedPodWidth;
            pod.height = kEnlargedPodHeight;
        }
        pod_crosses_leftward();

        w_.scene = kScenePodRightward;
        pod.left = pod.width;
        pod.top = stage_.random_top();
        pod.visible = true;
        pod_crosses_rightward();

        stage_.main_sprite().visible = true;
    }

    void pod_crosses_leftward() {
        Holder& pod = w_.pod_left(0);
        do {
            pod.left -= kPodStep;
            stage_.pause(Stage::kStepPause);
        } while (!(pod.left - pod.width < 0.0f));
    }

    void pod_crosses_rightward() {
        Holder& pod = w_.pod_left(0);
        do {
            pod.left += kPodStep;
            stage_.pause(Stage::kStepPause);
        } while (!(pod.left + pod.width > stage_.window_width()));
    }

    // pass_target passes, then pass_count 0.
    void chase() {
        w_.pod_left(0).visible = false;
        stage_.start_scene_from_first_frames(kSceneChase);
        w_.pass_target = static_cast<std::int16_t>(stage_.roll(kPassTargetDraw));
        // Reaching the target, not meeting it exactly, ends the chase, so that a
        // target of 0 gives one pass instead of an endless chase.
        do chase_pass();
        while (w_.pass_count < w_.pass_target);
        w_.pass_count = 0;
    }

    // Draws, then one run of both sprites.
    void chase_pass() {
        stage_.main_sprite().top = stage_.random_top();
        stage_.second_sprite().top = stage_.random_top();
        w_.main_dir = static_cast<std::int16_t>(stage_.roll(kDirectionDraw));
        choose_chase_character();
        run_chase_pass();
    }

    bool chase_runs_leftward() const { return runs_leftward(w_.main_dir); }

    void choose_chase_character() {
        if (chase_runs_leftward()) {
            w_.chase_char = "quenna";
            return;
        }
        char_roll_ = static_cast<std::int16_t>(stage_.roll(kCharacterDraw));
        if (char_roll_ <= kLastGrumRoll) w_.chase_char = "grum";
        else if (char_roll_ == kFennetWalkRoll) w_.chase_char = "fennet_walk";
        else if (char_roll_ == kFennetFastRoll) w_.chase_char = "fennet_fast";
        else if (char_roll_ == kFennetRunRoll) w_.chase_char = "fennet_run";
        // The remaining rolls keep the figure of the pass before; the very first
        // pass has none yet, and a chase without a figure would show a stale picture.
        else if (w_.chase_char.empty()) w_.chase_char = "grum";
    }

    // Places both sprites, steps until the pass ends, counts it.
    void run_chase_pass() {
        Holder& chased = stage_.main_sprite();
        Holder& pod = stage_.second_sprite();
        const bool leftward = chase_runs_leftward();
        // The pod starts two of its own widths out of view, with the width it has now.
        if (leftward) {
            chased.left = stage_.window_width();
            pod.left = stage_.window_width() + 2.0f * pod.width;
        } else {
            chased.left = 0.0f;
            pod.left = -2.0f * pod.width;
        }
        pod.visible = true;
        do {
            chased.left += leftward ? -kChasedStep : kChasedStep;
            pod.left += leftward ? -kPursuerStep : kPursuerStep;
            stage_.pause(Stage::kStepPause);
        } while (!chase_pass_ended(chased, w_.main_dir));
        ++w_.pass_count;
        pod.visible = false;
    }

    Stage& stage_;
    SaverWindow& w_;
    std::int16_t char_roll_ = 0;
};

}  // namespace

void play_villain_sequence(Stage& stage) { VillainSequence(stage).play(); }

}  // namespace zelvo
