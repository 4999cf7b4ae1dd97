// Block 12: the heroine runs after the hero, who turns at every step to run
// away from her; when she reaches him the two vanish into a hug for a while,
// then come back where they were and the chase goes on. Never ends.
#include "engine/blocks/blocks.h"
#include "engine/blocks/movements.h"

namespace zelvo {

namespace {

constexpr std::int16_t kSceneChase = 18;
constexpr std::int16_t kSceneCatch = 19;

constexpr float kHeroineStep = 90.0f;
constexpr float kHeroStep = Stage::kRunStep;
constexpr std::int16_t kFleeLeft = 0;
constexpr std::int16_t kFleeRight = 20;
constexpr std::int16_t kCatchPauses = 120;

// True when the top-left corners of `a` and `b` lie within a's width and height of each other.
bool within_reach(const Holder& a, const Holder& b) {
    return b.left <= a.left + a.width && b.left >= a.left - a.width &&
           b.top <= a.top + a.height && b.top >= a.top - a.height;
}

class HeroineChase {
public:
    explicit HeroineChase(Stage& stage)
        : stage_(stage), w_(stage.window()), heroine_(stage.main_sprite()), hero_(stage.second_sprite()) {}

    [[noreturn]] void play() {
        stage_.start_scene_from_first_frames(kSceneChase);
        for (;;) {
            start_pass();
            do step();
            while (!pass_ended());
        }
    }

private:
    void start_pass() {
        heroine_.top = stage_.random_top();
        hero_.top = stage_.random_top();
        w_.second_dir = static_cast<std::int16_t>(stage_.roll(kDirectionDraw));
        w_.main_dir = static_cast<std::int16_t>(stage_.roll(kDirectionDraw));

        // A draw of exactly 10 keeps that runner where the last pass left it.
        if (w_.main_dir > kRightwardFrom) heroine_.left = 0.0f;
        else if (w_.main_dir < kRightwardFrom) heroine_.left = stage_.window_width();
        if (w_.second_dir < kRightwardFrom) hero_.left = 2.0f * hero_.width;
        else if (w_.second_dir > kRightwardFrom) hero_.left = stage_.window_width() - 2.0f * hero_.width;
        hero_.visible = true;
    }

    // Moves both, turns him away from her, plays a catch, pauses.
    void step() {
        heroine_.left += w_.main_dir >= kRightwardFrom ? kHeroineStep : -kHeroineStep;
        hero_.left += w_.second_dir >= kRightwardFrom ? kHeroStep : -kHeroStep;

        // He runs away from her; with equal Lefts he keeps his way.
        if (heroine_.left > hero_.left) w_.second_dir = kFleeLeft;
        if (catches()) play_catch();
        if (heroine_.left < hero_.left) w_.second_dir = kFleeRight;

        stage_.pause(Stage::kStepPause);
    }

    bool pass_ended() const { return chase_pass_ended(heroine_, w_.main_dir); }

    bool catches() const {
        // Corners within either figure's reach; not an overlap of the two pictures.
        return within_reach(heroine_, hero_) || within_reach(hero_, heroine_);
    }

    void play_catch() {
        Holder& hug = w_.heroine_hug(0);
        hug.left = hero_.left;
        hug.top = hero_.top;
        heroine_.visible = false;
        hero_.visible = false;
        hug.visible = true;

        w_.pass_count = 0;
        w_.scene = kSceneCatch;
        do {
            stage_.pause(Stage::kStepPause);
            ++w_.pass_count;
        } while (w_.pass_count != kCatchPauses);
        w_.pass_count = 0;

        hug.visible = false;
        hero_.visible = true;
        heroine_.visible = true;
        stage_.start_scene_from_first_frames(kSceneChase);
    }

    Stage& stage_;
    SaverWindow& w_;
    Holder& heroine_;   // on the main sprite
    Holder& hero_;      // on the second sprite
};

}  // namespace

void play_heroine_chase(Stage& stage) { HeroineChase(stage).play(); }

}  // namespace zelvo
