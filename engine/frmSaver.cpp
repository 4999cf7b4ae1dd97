/*
 * Builds the saver window by binding each named frame set and single picture to the holder store.
 * It starts the sequence player on the first focus only. Each kind of input keeps its own count
 * and ends the program on its fourth event, so three key presses and three clicks together do not
 * end it.
 */
#include "engine/frmSaver.h"

#include "engine/player.h"

namespace zelvo {

// store_ is declared before these holder members, and members are built in declaration order, so
// the store exists before any set() or single() call.
frmSaver::frmSaver(Platform& platform)
    : platform_(platform),
      Image11(store_.set("Image11")), Image10(store_.set("Image10")),
      fennet_walk(store_.set("fennet_walk")), fennet_run(store_.set("fennet_run")),
      little_grum(store_.set("little_grum")), little_zel(store_.set("little_zel")),
      zelvo_left(store_.set("zelvo_left")), quenna_left(store_.set("quenna_left")),
      imgSaver(store_.set("imgSaver")), vorn_jet(store_.set("vorn_jet")),
      quenna_catch(store_.set("quenna_catch")), quenna_dorrin(store_.set("quenna_dorrin")),
      vornhix_left(store_.set("vornhix_left")), fennet_wait(store_.set("fennet_wait")),
      Vornhix_1(store_.set("Vornhix_1")), Image9(store_.set("Image9")),
      Image8(store_.set("Image8")), Image7(store_.set("Image7")), Image6(store_.set("Image6")),
      zelvo_turn(store_.set("zelvo_turn")), Zelvo_blow(store_.set("Zelvo_blow")),
      Zelvo_gold(store_.set("Zelvo_gold")), Image3(store_.set("Image3")),
      Image2(store_.set("Image2")), fennet_fly(store_.set("fennet_fly")),
      grumbolt_run(store_.set("grumbolt_run")), grumbolt_walk(store_.set("grumbolt_walk")),
      fennet_run_fast(store_.single("fennet_run_fast")),
      floating_island(store_.single("floating_island")),
      Credits_1(store_.single("Credits_1")), trademark_logo(store_.single("trademark_logo")),
      Image5(store_.single("Image5")), Image4(store_.single("Image4")),
      Image1(store_.single("Image1")) {}

void frmSaver::Form_GotFocus() {
    // The player holds the settings file and never returns; a second start
    // inside one of its own pauses must not happen.
    if (player_running_) return;
    // The flag is set before run() because run() never returns; a focus event during one of its
    // pauses then finds it already true.
    player_running_ = true;
    SequencePlayer player(*this);
    player.run();
}

void frmSaver::input_rule(std::int16_t& counter, EndCause cause) {
    // Counter 0, 1 and 2 pass and count up; the fourth event sees 3 and ends the program with its
    // cause.
    if (counter > 2) platform_.end_program(0, cause);
    ++counter;
}

void frmSaver::Form_KeyDown() { input_rule(key_count_, EndCause::Key); }
void frmSaver::Form_MouseDown() { input_rule(click_count_, EndCause::Click); }
void frmSaver::Form_MouseMove() { input_rule(move_count_, EndCause::Move); }
// Only frame_no changes here; the input counts and the running flag are kept.
void frmSaver::Form_LostFocus() { frame_no = 1; }

}  // namespace zelvo
