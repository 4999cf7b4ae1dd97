// The saver window: its holders, the variables that the sequence player and
// the frame animator share, and its event handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform.h"
#include "sprites/holder.h"

namespace zelvo {

class SaverWindow : public SaverEvents {
public:
    explicit SaverWindow(Platform& platform);

    // Event handlers.
    void on_got_focus() override;     // the sequence player (player.cpp); never returns
    void on_key_down() override;
    void on_lost_focus() override;
    void on_mouse_down() override;
    void on_mouse_move() override;
    void on_tick() override;    // the frame animator (animator.cpp)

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
    // Frame sets and single pictures, named for what they show; the catalogue
    // knows them by the names of the window's definition (see the constructor).
    FrameSet plane_left, plane_right, fox_walk, fox_run, little_echidna, little_hero, hero_run_left,
        heroine_run_left, display_slots, villain_jet, heroine_hug, heroine_run_right, pod_left, fox_yawn,
        pod_right, hero_dash, hero_curl, hero_spin, hero_pop, hero_somersault, hero_blown, hero_gold, hero_idle,
        hero_push, fox_fly, echidna_run, echidna_walk;
    Holder &fox_dash, &floating_island, &caption, &trademark_logo, &hero_spring, &blank_cursor,
        &title_card;

    // The sprites that the scenes animate and the player moves.
    Holder& main_sprite() const { return display_slots(0); }
    Holder& second_sprite() const { return display_slots(9); }

private:
    void input_rule(std::int16_t& counter, EndCause cause);

    std::int16_t key_count_ = 0;
    std::int16_t click_count_ = 0;
    std::int16_t move_count_ = 0;
    bool player_running_ = false;
};

}  // namespace zelvo
