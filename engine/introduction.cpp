// The introduction that opens every saver run, whatever the sequence choice:
// the row of four, the title card and the two banner planes. Every Width and
// Height read here is the size of the picture on show at that moment, so the
// main sprite is 825 wide until the first tick of the row of four.
#include "engine/introduction.h"

#include "engine/blocks/movements.h"

namespace zelvo {

namespace {

// The scene codes the frame animator plays during the introduction.
constexpr std::int16_t kSceneRowOfFour = 13;
constexpr std::int16_t kSceneTitleCard = 2;
constexpr std::int16_t kScenePlaneRight = 41;
constexpr std::int16_t kScenePlaneLeft = 42;

// ---- The row of four -------------------------------------------------------

// The pod, the hero, the fox and the echidna cross the window lane by lane;
// the logo and its caption appear once the hero is past the middle.
class RowOfFour {
public:
    explicit RowOfFour(Stage& stage)
        : stage_(stage),
          w_(stage.window()),
          hero_(stage.main_sprite()),
          pod_(w_.pod_right(0)),
          fox_(w_.fox_fly(0)),
          echidna_(w_.echidna_walk(0)) {}

    void play() {
        place_in_first_lane();
        w_.scene = kSceneRowOfFour;
        do {
            start_lane();
            do {
                step();
                stage_.pause(Stage::kStepPause);
                if (hero_.left > stage_.screen_width() / 2.0f) show_logo_and_caption();
            } while (!(hero_.left + hero_.width > Stage::kRightLimit));
            move_down_a_lane();
        } while (!(echidna_.top + echidna_.height > stage_.window_height()));
        hide_row_and_caption();
    }

private:
    // The hero's and the echidna's bottoms line up with the pod's, the fox
    // flies level with the pod's top.
    void place_in_first_lane() {
        pod_.top = stage_.window_top() + pod_.height - hero_.height;
        hero_.top = pod_.top + pod_.height - hero_.height;
        fox_.top = stage_.window_top() + pod_.height - hero_.height;
        echidna_.top = pod_.top + pod_.height - echidna_.height;
    }

    // The fox just behind the hero, the echidna just behind the fox, and one
    // pod width of air between the hero and the pod he chases.
    void start_lane() {
        hero_.left = 0;
        fox_.left = hero_.left - fox_.width;
        echidna_.left = hero_.left - fox_.width - echidna_.width;
        pod_.left = hero_.left + hero_.width + pod_.width;
        fox_.visible = true;
        pod_.visible = true;
        echidna_.visible = true;
    }

    void step() {
        echidna_.left += Stage::kRunStep;
        fox_.left += Stage::kRunStep;
        hero_.left += Stage::kRunStep;
        pod_.left += Stage::kRunStep;
    }

    // The logo's top left corner sits at the centre of the screen and the
    // caption stands on the logo's top edge.
    void show_logo_and_caption() {
        Holder& logo = w_.trademark_logo;
        Holder& caption = w_.caption;
        logo.top = stage_.screen_height() / 2.0f;
        logo.left = stage_.screen_width() / 2.0f;
        logo.visible = true;
        caption.top = logo.top - caption.height;
        caption.left = 0;
        caption.visible = true;
    }

    // Every new Top follows from the pod's new Top.
    void move_down_a_lane() {
        pod_.top += pod_.height;
        hero_.top = pod_.top + pod_.height - hero_.height;
        fox_.top += pod_.height;
        echidna_.top = pod_.top + pod_.height - echidna_.height;
    }

    void hide_row_and_caption() {
        echidna_.visible = false;
        pod_.visible = false;
        w_.trademark_logo.visible = false;
        w_.caption.visible = false;
        fox_.visible = false;
    }

    Stage& stage_;
    SaverWindow& w_;
    Holder& hero_;
    Holder& pod_;
    Holder& fox_;
    Holder& echidna_;
};

// ---- The title card --------------------------------------------------------

// The hero pushes the title card along the top of the window. The card
// starts one hero width from the left, measured with the last frame of the
// row of four; from then on it only moves with the hero.
void push_title_card(Stage& stage) {
    Holder& hero = stage.main_sprite();
    Holder& card = stage.window().title_card;
    hero.top = stage.window_top() + card.height - hero.height;
    card.top = stage.window_top();
    card.visible = true;
    stage.window().scene = kSceneTitleCard;
    hero.left = 0;
    card.left = hero.left + hero.width;
    do {
        hero.left += Stage::kRunStep;
        card.left += Stage::kRunStep;
        stage.pause(Stage::kStepPause);
    } while (!(hero.left + hero.width > Stage::kRightLimit));
    card.visible = false;
}

// ---- The banner planes -----------------------------------------------------

// The plane flies right, then left, each at a random height.
void fly_rightward_plane(Stage& stage) {
    stage.main_sprite().top = stage.random_top();
    stage.window().scene = kScenePlaneRight;
    run_right(stage, 0.0f, Stage::kRunStep);
}

// The plane starts with its right edge on the window's right edge and stops
// once less than one plane width is left before the left edge.
void fly_leftward_plane(Stage& stage) {
    Holder& plane = stage.main_sprite();
    plane.top = stage.random_top();
    stage.window().scene = kScenePlaneLeft;
    plane.left = stage.window_width() - stage.window().plane_right(0).width;
    do {
        plane.left -= Stage::kRunStep;
        stage.pause(Stage::kStepPause);
    } while (!(plane.left - plane.width < 0.0f));
}

}  // namespace

void play_introduction(Stage& stage) {
    RowOfFour(stage).play();
    push_title_card(stage);
    fly_rightward_plane(stage);
    fly_leftward_plane(stage);
    // This is the player's one re-pick between the start-up and the main loop.
    stage.re_pick();
}

}  // namespace zelvo
