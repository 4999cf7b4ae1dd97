// The saver window: its holders, the variables that the sequence player and
// the frame animator share, and its event handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "sprites/holder.h"

namespace zelvo {

class frmSaver : public SaverEvents {
public:
    explicit frmSaver(Platform& platform);

    // Event handlers.
    void Form_GotFocus() override;     // the sequence player; never returns
    void Form_KeyDown() override;
    void Form_LostFocus() override;
    void Form_MouseDown() override;
    void Form_MouseMove() override;
    void tmrSaver_Timer() override;    // the frame animator

    Platform& platform() { return platform_; }
    const HolderStore& holders() const { return store_; }

    // Called each time a pause of the player returns (the trace tool, tests).
    std::function<void()> pause_observer;

    // Window variables.
    std::int16_t frame_no = 0;
    std::int16_t frame_no2 = 0;
    std::int16_t scene = 0;
    std::int16_t pass_count = 0;
    std::int16_t second_dir = 0;
    std::int16_t main_dir = 0;
    std::int16_t little_pick = 0;
    std::int16_t pass_target = 0;
    std::string chase_char;

private:
    Platform& platform_;
    HolderStore store_;

public:
    // Frame sets and single pictures, by their names in the window's definition.
    FrameSet Image11, Image10, fennet_walk, fennet_run, little_grum, little_zel, zelvo_left,
        quenna_left, imgSaver, vorn_jet, quenna_catch, quenna_dorrin, vornhix_left, fennet_wait,
        Vornhix_1, Image9, Image8, Image7, Image6, zelvo_turn, Zelvo_blow, Zelvo_gold, Image3,
        Image2, fennet_fly, grumbolt_run, grumbolt_walk;
    Holder &fennet_run_fast, &floating_island, &Credits_1, &trademark_logo, &Image5, &Image4,
        &Image1;

private:
    void input_rule(std::int16_t& counter, EndCause cause);

    std::int16_t key_count_ = 0;
    std::int16_t click_count_ = 0;
    std::int16_t move_count_ = 0;
    bool player_running_ = false;
};

}  // namespace zelvo
