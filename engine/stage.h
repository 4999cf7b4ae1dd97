// The player core as the introduction and the sequence blocks see it: the
// pause in which all animation and input happen, the frame wait, the re-pick,
// the random draws, the window's extents and the holders. A block is a plain
// function of a Stage; it keeps its own steps and helpers in its own file.
#pragma once

#include <cstdint>

#include "engine/saver_window.h"

namespace zelvo {

class Stage {
public:
    // Pause lengths in seconds.
    static constexpr double kStepPause = 0.01;
    static constexpr double kHopPause = 0.3;
    // The fixed right-edge limit of most runs, in twips.
    static constexpr float kRightLimit = 10530.0f;
    // Most moving holders advance this many twips per step.
    static constexpr float kRunStep = 60.0f;

    explicit Stage(SaverWindow& window);

    // The holders and the variables that the frame animator reads.
    SaverWindow& window() const { return window_; }
    Holder& main_sprite() const { return window_.main_sprite(); }
    Holder& second_sprite() const { return window_.second_sprite(); }
    // True when the main sprite shows the picture of `element`.
    bool main_shows(const Holder& element) const { return main_sprite().shows(element); }

    // Lets the platform process events until `seconds` have passed.
    void pause(double seconds);
    // Pauses at least once, and again until `test` holds after a pause.
    template <class Test>
    void frame_wait(Test test, double seconds) {
        do pause(seconds);
        while (!test());
    }
    // In Random mode, draws the next sequence; otherwise does nothing.
    void re_pick();
    // Stores `code` with both frame counters at 0, so that the first tick
    // under it shows element 1 of every cycle it plays.
    void start_scene_from_first_frames(std::int16_t code);

    // Int(n * r) for a fresh random r.
    int roll(int n);
    // Int(extent * r) for a fresh random r, in single precision: from 0 up to,
    // not including, the extent, however large.
    float random_top();
    float random_left();
    void seed_random_from_clock();

    // Extents in twips.
    float window_top();
    float window_width();
    float window_height();
    float screen_width();
    float screen_height();

private:
    friend class SequencePlayer;   // sets the choice at the start and reads it in the main loop
    friend class PlayerProbe;      // tests set it too

    float scaled_draw(float extent);

    SaverWindow& window_;
    Platform& platform_;
    int seq_ = 0;                  // the sequence being played
    bool random_mode_ = false;     // re-picks draw a new one
};

}  // namespace zelvo
