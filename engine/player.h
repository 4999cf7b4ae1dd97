// The sequence player: the saver window's got-focus handler. It reads the
// sequence choice, plays the introduction and then loops over the sequence
// blocks for ever, moving sprites in steps with a pause after each step. All
// animation and input happen inside those pauses.
#pragma once

#include "engine/saver_window.h"
#include "engine/sequence_choice.h"
#include "engine/stage.h"

namespace zelvo {

class SequencePlayer {
public:
    explicit SequencePlayer(SaverWindow& window);
    ~SequencePlayer();

    // Never returns while the program runs.
    [[noreturn]] void run();

private:
    friend class PlayerProbe;   // tests start the player and play single blocks on its stage

    // Reads the choice from the settings file.
    void start();
    [[noreturn]] void main_loop();
    bool seq_is(int a) const { return stage_.seq_ == a; }
    bool seq_is(int a, int b) const { return stage_.seq_ == a || stage_.seq_ == b; }

    Stage stage_;
};

}  // namespace zelvo
