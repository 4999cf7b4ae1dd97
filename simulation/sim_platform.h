// The simulated platform: a virtual clock that advances 1 ms per round of
// event processing, a 100 ms timer, scripted input and a fixed random
// generator, so that every run can be replayed exactly and fast.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"
#include "sprites/twips.h"

namespace zelvo {

enum class SimEventKind { Key, Click, Move, LostFocus, GotFocus };

struct SimEvent {
    std::int64_t ms;   // after the start
    SimEventKind kind;
};

struct SimConfig {
    int screen_width_px = 640;
    int screen_height_px = 480;
    std::int64_t start_us = 43'200'000'000;    // noon
    std::optional<std::int64_t> run_us;        // length of the run; none: endless
    std::vector<SimEvent> events;
    std::filesystem::path settings_path;       // the settings file
};

// Thrown out of the player when the program ends at once.
struct ProgramEnded {
    int status;
    EndCause cause;
};

// Thrown out of the player when the run's time is up.
struct RunTimeUp {};

class SimPlatform : public Platform {
public:
    explicit SimPlatform(SimConfig config);

    std::int64_t monotonic_us() override { return now_us_; }
    void seed_random_from_clock() override;
    float next_random() override;
    void process_events(std::int64_t deadline_us) override;
    float window_top() override { return 0.0f; }
    float window_width() override { return screen_width(); }
    float window_height() override { return screen_height(); }
    float screen_width() override { return twips_from_pixels(config_.screen_width_px); }
    float screen_height() override { return twips_from_pixels(config_.screen_height_px); }
    void message_box(const std::string& text) override { messages_.push_back(text); }
    [[noreturn]] void end_program(int status, EndCause cause) override;
    bool another_instance_running() override { return another_instance_; }
    void show_saver_modal(SaverWindow& window) override;
    void show_options_dialog() override { options_shown_ = true; }
    std::filesystem::path settings_path() const { return config_.settings_path; }
    settings::Item read_settings() override;

    // For tests and the trace tool.
    std::int64_t now_us() const { return now_us_; }
    std::int64_t elapsed_ms() const { return (now_us_ - config_.start_us) / 1000; }
    const std::vector<std::string>& messages() const { return messages_; }
    bool options_shown() const { return options_shown_; }
    void set_another_instance(bool running) { another_instance_ = running; }
    void set_random_state(std::uint32_t state) { random_state_ = state & kRandomMask; }
    // Delivers events to this window (show_saver_modal does it too).
    void attach(SaverEvents& window) { window_ = &window; }

private:
    static constexpr std::uint32_t kRandomMask = (1u << 24) - 1;
    static constexpr std::int64_t kTickUs = 100'000;

    SimConfig config_;
    std::int64_t now_us_;
    std::int64_t next_tick_us_;
    std::vector<bool> delivered_;
    std::uint32_t random_state_ = 0;
    SaverEvents* window_ = nullptr;
    std::vector<std::string> messages_;
    bool another_instance_ = false;
    bool options_shown_ = false;
};

}  // namespace zelvo
