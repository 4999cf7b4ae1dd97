// The one way tests reach inside the sequence player: its start, its stage
// and the sequence choice. Single blocks are played on the probe's stage with
// the block functions themselves. Every test file uses this class; none
// defines its own.
#pragma once

#include "engine/introduction.h"
#include "engine/player.h"

namespace zelvo {

class PlayerProbe {
public:
    explicit PlayerProbe(SequencePlayer& player) : p_(player) {}

    void start() { p_.start(); }
    Stage& stage() { return p_.stage_; }

    void play_introduction() { zelvo::play_introduction(stage()); }
    void pause(double seconds) { stage().pause(seconds); }
    template <class Test>
    void frame_wait(Test test, double seconds) { stage().frame_wait(test, seconds); }
    void re_pick() { stage().re_pick(); }
    int roll(int n) { return stage().roll(n); }
    float random_top() { return stage().random_top(); }
    float random_left() { return stage().random_left(); }

    int& seq() { return stage().seq_; }
    bool& rnd_mode() { return stage().random_mode_; }

private:
    SequencePlayer& p_;
};

}  // namespace zelvo
