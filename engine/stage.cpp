#include "engine/stage.h"

#include <cmath>

namespace zelvo {

namespace {
// Random mode draws among the sequences 0 to 5; every draw but 0 opens blocks.
constexpr int kRandomSequences = 6;
}

Stage::Stage(SaverWindow& window) : window_(window), platform_(window.platform()) {}

void Stage::pause(double seconds) {
    // Elapsed time on a monotonic clock, so a pause across midnight ends on time.
    const auto delay_us = static_cast<std::int64_t>(seconds * 1e6 + 0.5);
    const std::int64_t wait_start = platform_.monotonic_us();
    do platform_.process_events(wait_start + delay_us + 1);
    while (platform_.monotonic_us() - wait_start <= delay_us);
    if (window_.pause_observer) window_.pause_observer();
}

void Stage::re_pick() {
    if (random_mode_) seq_ = roll(kRandomSequences);
}

void Stage::start_scene_from_first_frames(std::int16_t code) {
    window_.frame_no2 = 0;
    window_.frame_no = 0;
    window_.scene = code;
}

int Stage::roll(int n) { return static_cast<int>(static_cast<float>(n) * platform_.next_random()); }

float Stage::scaled_draw(float extent) {
    // The product lies below the extent for any r below 1. Truncating it as a
    // float gives what a conversion to int would, without the int's limit on
    // a window more than 2^31 twips across.
    return std::trunc(extent * platform_.next_random());
}

float Stage::random_top() { return scaled_draw(window_height()); }
float Stage::random_left() { return scaled_draw(window_width()); }
void Stage::seed_random_from_clock() { platform_.seed_random_from_clock(); }

float Stage::window_top() { return platform_.window_top(); }
float Stage::window_width() { return platform_.window_width(); }
float Stage::window_height() { return platform_.window_height(); }
float Stage::screen_width() { return platform_.screen_width(); }
float Stage::screen_height() { return platform_.screen_height(); }

}  // namespace zelvo
