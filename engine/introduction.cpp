// The introduction that opens every saver run, whatever the sequence choice:
// the row of four, the title card and the two banner planes. Every Width and
// Height read here is the size of the picture on show at that moment, so the
// main sprite is 825 wide until the first tick of the row of four.
#include "engine/player.h"

namespace zelvo {

namespace {

// The scene codes the frame animator plays during the introduction.
constexpr std::int16_t kSceneRowOfFour = 13;
constexpr std::int16_t kSceneTitleCard = 2;
constexpr std::int16_t kScenePlaneRight = 41;
constexpr std::int16_t kScenePlaneLeft = 42;

}  // namespace

void SequencePlayer::play_introduction() {
    row_of_four();
    title_card();
    banner_planes();
    // This is the player's one re-pick between the start-up and the main loop.
    re_pick();
}

// ---- The row of four -------------------------------------------------------

void SequencePlayer::row_of_four() {
    place_row_in_first_lane();
    w_.scene = kSceneRowOfFour;
    Holder& main = main_sprite();
    Holder& echidna = w_.echidna_walk(0);
    do {
        start_lane();
        do {
            step_row();
            pause(kStepPause);
            if (main.left > screen_width() / 2.0f) show_logo_and_caption();
        } while (!(main.left + main.width > kRightLimit));
        move_row_down_a_lane();
    } while (!(echidna.top + echidna.height > window_height()));
    hide_row_and_credits();
}

// The hero's and the echidna's bottoms line up with the pod's, the fox flies
// level with the pod's top.
void SequencePlayer::place_row_in_first_lane() {
    Holder& main = main_sprite();
    Holder& pod = w_.pod_right(0);
    Holder& fox = w_.fox_fly(0);
    Holder& echidna = w_.echidna_walk(0);
    pod.top = window_top() + pod.height - main.height;
    main.top = pod.top + pod.height - main.height;
    fox.top = window_top() + pod.height - main.height;
    echidna.top = pod.top + pod.height - echidna.height;
}

// The fox just behind the hero, the echidna just behind the fox, and one pod
// width of air between the hero and the pod he chases.
void SequencePlayer::start_lane() {
    Holder& main = main_sprite();
    Holder& pod = w_.pod_right(0);
    Holder& fox = w_.fox_fly(0);
    Holder& echidna = w_.echidna_walk(0);
    main.left = 0;
    fox.left = main.left - fox.width;
    echidna.left = main.left - fox.width - echidna.width;
    pod.left = main.left + main.width + pod.width;
    fox.visible = true;
    pod.visible = true;
    echidna.visible = true;
}

void SequencePlayer::step_row() {
    w_.echidna_walk(0).left += kRunStep;
    w_.fox_fly(0).left += kRunStep;
    main_sprite().left += kRunStep;
    w_.pod_right(0).left += kRunStep;
}

// The logo's top left corner sits at the centre of the screen and the
// caption stands on the logo's top edge.
void SequencePlayer::show_logo_and_caption() {
    Holder& logo = w_.trademark_logo;
    Holder& caption = w_.caption;
    logo.top = screen_height() / 2.0f;
    logo.left = screen_width() / 2.0f;
    logo.visible = true;
    caption.top = logo.top - caption.height;
    caption.left = 0;
    caption.visible = true;
}

// Every new Top follows from the pod's new Top.
void SequencePlayer::move_row_down_a_lane() {
    Holder& main = main_sprite();
    Holder& pod = w_.pod_right(0);
    Holder& echidna = w_.echidna_walk(0);
    pod.top += pod.height;
    main.top = pod.top + pod.height - main.height;
    w_.fox_fly(0).top += pod.height;
    echidna.top = pod.top + pod.height - echidna.height;
}

void SequencePlayer::hide_row_and_credits() {
    w_.echidna_walk(0).visible = false;
    w_.pod_right(0).visible = false;
    w_.trademark_logo.visible = false;
    w_.caption.visible = false;
    w_.fox_fly(0).visible = false;
}

// ---- The title card --------------------------------------------------------

// The card starts one hero width from the left, measured with the last frame
// of the row of four; from then on it only moves with the hero.
void SequencePlayer::title_card() {
    Holder& main = main_sprite();
    Holder& card = w_.title_card;
    main.top = window_top() + card.height - main.height;
    card.top = window_top();
    card.visible = true;
    w_.scene = kSceneTitleCard;
    main.left = 0;
    card.left = main.left + main.width;
    do {
        main.left += kRunStep;
        card.left += kRunStep;
        pause(kStepPause);
    } while (!(main.left + main.width > kRightLimit));
    card.visible = false;
}

// ---- The banner planes -----------------------------------------------------

void SequencePlayer::banner_planes() {
    rightward_plane();
    leftward_plane();
}

void SequencePlayer::rightward_plane() {
    main_sprite().top = random_top();
    w_.scene = kScenePlaneRight;
    run_right(0.0f, kRunStep);
}

// The plane starts with its right edge on the window's right edge and stops
// once less than one plane width is left before the left edge.
void SequencePlayer::leftward_plane() {
    Holder& plane = main_sprite();
    plane.top = random_top();
    w_.scene = kScenePlaneLeft;
    plane.left = window_width() - w_.plane_right(0).width;
    do {
        plane.left -= kRunStep;
        pause(kStepPause);
    } while (!(plane.left - plane.width < 0.0f));
}

}  // namespace zelvo
