// The sequence player: the saver window's got-focus handler. It reads the
// sequence choice, plays the introduction and then loops over the sequence
// blocks for ever, moving sprites in steps with a pause after each step. All
// animation and input happen inside those pauses.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/saver_window.h"
#include "engine/settings.h"

namespace zelvo {

class SequencePlayer {
    friend class PlayerProbe;   // tests drive single blocks through it

public:
    explicit SequencePlayer(SaverWindow& window);
    ~SequencePlayer();

    // Never returns while the program runs.
    [[noreturn]] void run();

    // The sequence choices.
    static constexpr int seq_blue_zipple = 1;
    static constexpr int seq_pop_goes_the_zelvo = 2;
    static constexpr int seq_you_blow_me_away = 3;
    static constexpr int seq_in_a_zelvo_second = 4;
    static constexpr int seq_all = 5;
    static constexpr int seq_fennet_yawn = 6;
    static constexpr int seq_vornhix_saver = 7;
    static constexpr int seq_quenna = 8;
    static constexpr int seq_random = 9;
    static constexpr int seq_little = 10;

    // Pause lengths in seconds.
    static constexpr double kStepPause = 0.01;
    static constexpr double kHopPause = 0.3;
    // The fixed right-edge limit of most runs, in twips.
    static constexpr float kRightLimit = 10530.0f;
    // Most moving holders advance this many twips per step.
    static constexpr float kRunStep = 60.0f;

private:
    // Shared operations.
    void pause(double seconds);
    template <class Test>
    void frame_wait(Test test, double seconds) {
        do pause(seconds);
        while (!test());
    }
    // True when the main sprite shows the picture of `element`.
    bool main_shows(const Holder& element) const { return w_.main_sprite().shows(element); }
    void re_pick();
    // Stores `code` with both frame counters at 0, so that the first tick
    // under it shows element 1 of every cycle it plays.
    void start_scene_from_first_frames(std::int16_t code);
    int roll(int n);
    // Int(extent * r) for a fresh random r, in single precision.
    float random_top();
    float random_left();
    float scaled_draw(float extent);

    float window_top() { return p_.window_top(); }
    float window_width() { return p_.window_width(); }
    float window_height() { return p_.window_height(); }
    float screen_width() { return p_.screen_width(); }
    float screen_height() { return p_.screen_height(); }
    Holder& main_sprite() { return w_.main_sprite(); }
    Holder& second_sprite() { return w_.second_sprite(); }

    void start();
    [[noreturn]] void main_loop();
    bool seq_is(int a) const { return seq_ == a; }
    bool seq_is(int a, int b) const { return seq_ == a || seq_ == b; }

    // The introduction.
    void play_introduction();

    // The sequence blocks, in the order the main loop tests them.
    void block_top_run();          // 1
    void block_idle_hops();        // 2
    void block_gold_run();         // 3
    void block_blown_runs();       // 4
    void block_island_runs();      // 5
    void block_somersault_runs();  // 6
    void block_island_walks();     // 7
    void block_jumps();            // 8
    void block_raster_sweeps();    // 9
    void block_yawn_hops();        // 10
    [[noreturn]] void block_villain_sequence();  // 11
    [[noreturn]] void block_heroine_chase();     // 12
    [[noreturn]] void block_little_hops();       // 13

    // Private helpers of the introduction and of the blocks.
#include "engine/player_blocks_chases.inc"
#include "engine/player_blocks_runs.inc"
#include "engine/player_introduction.inc"

    SaverWindow& w_;
    Platform& p_;
    std::unique_ptr<settings::Reader> settings_;   // held open while the player runs
    int seq_ = 0;
    bool rnd_mode_ = false;
    std::int16_t char_roll_ = 0;
};

}  // namespace zelvo
