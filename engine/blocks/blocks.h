// The sequence blocks, in the order the player's main loop tests them. Each
// plays its movements on the stage; the last three never return.
#pragma once

#include "engine/stage.h"

namespace zelvo {

void play_top_run(Stage& stage);            // 1
void play_idle_hops(Stage& stage);          // 2
void play_gold_run(Stage& stage);           // 3
void play_blown_runs(Stage& stage);         // 4
void play_island_runs(Stage& stage);        // 5
void play_somersault_runs(Stage& stage);    // 6
void play_island_walks(Stage& stage);       // 7
void play_jumps(Stage& stage);              // 8
void play_raster_sweeps(Stage& stage);      // 9
void play_yawn_hops(Stage& stage);          // 10
[[noreturn]] void play_villain_sequence(Stage& stage);   // 11
[[noreturn]] void play_heroine_chase(Stage& stage);      // 12
[[noreturn]] void play_little_hops(Stage& stage);        // 13

}  // namespace zelvo
