/*
 * Builds the window's pictures from the holder store by their catalogue names and handles input.
 * Key presses, clicks and mouse moves each keep their own count, and the fourth event of one kind
 * ends the program with status 0 and that kind as the cause.
 */
#include "engine/saver_window.h"

namespace zelvo {

// Members are built in declaration order, and store_ is declared before the frame sets, so it
// exists before any set() or single() call here reads it.
SaverWindow::SaverWindow(Platform& platform)
    : platform_(platform),
      plane_left(store_.set("Image11")), plane_right(store_.set("Image10")),
      fox_walk(store_.set("fennet_walk")), fox_run(store_.set("fennet_run")),
      little_echidna(store_.set("little_grum")), little_hero(store_.set("little_zel")),
      hero_run_left(store_.set("zelvo_left")), heroine_run_left(store_.set("quenna_left")),
      display_slots(store_.set("imgSaver")), villain_jet(store_.set("vorn_jet")),
      heroine_hug(store_.set("quenna_catch")), heroine_run_right(store_.set("quenna_dorrin")),
      pod_left(store_.set("vornhix_left")), fox_yawn(store_.set("fennet_wait")),
      pod_right(store_.set("Vornhix_1")), hero_dash(store_.set("Image9")),
      hero_curl(store_.set("Image8")), hero_spin(store_.set("Image7")), hero_pop(store_.set("Image6")),
      hero_somersault(store_.set("zelvo_turn")), hero_blown(store_.set("Zelvo_blow")),
      hero_gold(store_.set("Zelvo_gold")), hero_idle(store_.set("Image3")),
      hero_push(store_.set("Image2")), fox_fly(store_.set("fennet_fly")),
      echidna_run(store_.set("grumbolt_run")), echidna_walk(store_.set("grumbolt_walk")),
      fox_dash(store_.single("fennet_run_fast")),
      floating_island(store_.single("floating_island")),
      caption(store_.single("Credits_1")), trademark_logo(store_.single("trademark_logo")),
      hero_spring(store_.single("Image5")), blank_cursor(store_.single("Image4")),
      title_card(store_.single("Image1")) {}

void SaverWindow::input_rule(std::int16_t& counter, EndCause cause) {
    // The test comes before the increment: events one to three see 0, 1 and 2 and only count, and
    // the fourth sees 3 and ends the program.
    if (counter > 2) platform_.end_program(0, cause);
    ++counter;
}

void SaverWindow::on_key_down() { input_rule(key_count_, EndCause::Key); }
void SaverWindow::on_mouse_down() { input_rule(click_count_, EndCause::Click); }
void SaverWindow::on_mouse_move() { input_rule(move_count_, EndCause::Move); }
void SaverWindow::on_lost_focus() { frame_no = 1; }

}  // namespace zelvo
