// The one way tests reach inside the sequence player: single blocks, the
// shared operations and the player's state. Every test file uses this class;
// none defines its own.
#pragma once

#include "engine/player.h"

namespace zelvo {

class PlayerProbe {
public:
    explicit PlayerProbe(SequencePlayer& player) : p_(player) {}

    void start() { p_.start(); }
    void play_introduction() { p_.play_introduction(); }
    void pause(double seconds) { p_.pause(seconds); }
    template <class Test>
    void frame_wait(Test test, double seconds) { p_.frame_wait(test, seconds); }
    void re_pick() { p_.re_pick(); }
    int roll(int n) { return p_.roll(n); }
    float random_top() { return p_.random_top(); }
    float random_left() { return p_.random_left(); }

    int& seq() { return p_.seq_; }
    bool& rnd_mode() { return p_.rnd_mode_; }
    std::int16_t& char_roll() { return p_.char_roll_; }

    void block_top_run() { p_.block_top_run(); }
    void block_idle_hops() { p_.block_idle_hops(); }
    void block_gold_run() { p_.block_gold_run(); }
    void block_blown_runs() { p_.block_blown_runs(); }
    void block_island_runs() { p_.block_island_runs(); }
    void block_somersault_runs() { p_.block_somersault_runs(); }
    void block_island_walks() { p_.block_island_walks(); }
    void block_jumps() { p_.block_jumps(); }
    void block_raster_sweeps() { p_.block_raster_sweeps(); }
    void block_yawn_hops() { p_.block_yawn_hops(); }
    void block_villain_sequence() { p_.block_villain_sequence(); }
    void block_heroine_chase() { p_.block_heroine_chase(); }
    void block_little_hops() { p_.block_little_hops(); }

    SequencePlayer& player() { return p_; }

private:
    SequencePlayer& p_;
};

}  // namespace zelvo
