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
    Holder& echidna = w_.grumbolt_walk(0);
    do {
        start_lane();
        do {
            step_row();
            pause(kStepPause);
            if (main.Left > screen_width() / 2.0f) show_logo_and_caption();
        } while (!(main.Left + main.Width > kRightLimit));
        move_row_down_a_lane();
    } while (!(echidna.Top + echidna.Height > window_height()));
    hide_row_and_credits();
}

// The hero's and the echidna's bottoms line up with the pod's, the fox flies
// level with the pod's top.
void SequencePlayer::place_row_in_first_lane() {
    Holder& main = main_sprite();
    Holder& pod = w_.Vornhix_1(0);
    Holder& fox = w_.fennet_fly(0);
    Holder& echidna = w_.grumbolt_walk(0);
    pod.Top = window_top() + pod.Height - main.Height;
    main.Top = pod.Top + pod.Height - main.Height;
    fox.Top = window_top() + pod.Height - main.Height;
    echidna.Top = pod.Top + pod.Height - echidna.Height;
}

// The fox just behind the hero, the echidna just behind the fox, and one pod
// width of air between the hero and the pod he chases.
void SequencePlayer::start_lane() {
    Holder& main = main_sprite();
    Holder& pod = w_.Vornhix_1(0);
    Holder& fox = w_.fennet_fly(0);
    Holder& echidna = w_.grumbolt_walk(0);
    main.Left = 0;
    fox.Left = main.Left - fox.Width;
    echidna.Left = main.Left - fox.Width - echidna.Width;
    pod.Left = main.Left + main.Width + pod.Width;
    fox.Visible = true;
    pod.Visible = true;
    echidna.Visible = true;
}

void SequencePlayer::step_row() {
    w_.grumbolt_walk(0).Left += kRunStep;
    w_.fennet_fly(0).Left += kRunStep;
    main_sprite().Left += kRunStep;
    w_.Vornhix_1(0).Left += kRunStep;
}

// The logo's top left corner sits at the centre of the screen and the
// caption stands on the logo's top edge.
void SequencePlayer::show_logo_and_caption() {
    Holder& logo = w_.trademark_logo;
    Holder& caption = w_.Credits_1;
    logo.Top = screen_height() / 2.0f;
    logo.Left = screen_width() / 2.0f;
    logo.Visible = true;
    caption.Top = logo.Top - caption.Height;
    caption.Left = 0;
    caption.Visible = true;
}

// Every new Top follows from the pod's new Top.
void SequencePlayer::move_row_down_a_lane() {
    Holder& main = main_sprite();
    Holder& pod = w_.Vornhix_1(0);
    Holder& echidna = w_.grumbolt_walk(0);
    pod.Top += pod.Height;
    main.Top = pod.Top + pod.Height - main.Height;
    w_.fennet_fly(0).Top += pod.Height;
    echidna.Top = pod.Top + pod.Height - echidna.Height;
}

void SequencePlayer::hide_row_and_credits() {
    w_.grumbolt_walk(0).Visible = false;
    w_.Vornhix_1(0).Visible = false;
    w_.trademark_logo.Visible = false;
    w_.Credits_1.Visible = false;
    w_.fennet_fly(0).Visible = false;
}

// ---- The title card --------------------------------------------------------

// The card starts one hero width from the left, measured with the last frame
// of the row of four; from then on it only moves with the hero.
void SequencePlayer::title_card() {
    Holder& main = main_sprite();
    Holder& card = w_.Image1;
    main.Top = window_top() + card.Height - main.Height;
    card.Top = window_top();
    card.Visible = true;
    w_.scene = kSceneTitleCard;
    main.Left = 0;
    card.Left = main.Left + main.Width;
    do {
        main.Left += kRunStep;
        card.Left += kRunStep;
        pause(kStepPause);
    } while (!(main.Left + main.Width > kRightLimit));
    card.Visible = false;
}

// ---- The banner planes -----------------------------------------------------

void SequencePlayer::banner_planes() {
    rightward_plane();
    leftward_plane();
}

void SequencePlayer::rightward_plane() {
    main_sprite().Top = random_top();
    w_.scene = kScenePlaneRight;
    run_right(0.0f, kRunStep);
}

// The plane starts with its right edge on the window's right edge and stops
// once less than one plane width is left before the left edge.
void SequencePlayer::leftward_plane() {
    Holder& plane = main_sprite();
    plane.Top = random_top();
    w_.scene = kScenePlaneLeft;
    plane.Left = window_width() - w_.Image10(0).Width;
    do {
        plane.Left -= kRunStep;
        pause(kStepPause);
    } while (!(plane.Left - plane.Width < 0.0f));
}

}  // namespace zelvo
