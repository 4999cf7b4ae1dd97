/*
 * Runs the player against a virtual clock instead of the real one. Each call to process_events
 * advances the clock by 1 ms, fires the 100 ms tick and delivers scripted events once they are
 * due. Events only reach a window after show_saver_modal or attach has set one. The end of the
 * program and the end of the run both arrive as exceptions, which unwind the player back to
 * whoever drives it.
 */
#include "simulation/sim_platform.h"

#include "engine/saver_window.h"

namespace zelvo {

SimPlatform::SimPlatform(SimConfig config)
    : config_(std::move(config)),
      now_us_(config_.start_us),
      next_tick_us_(config_.start_us + kTickUs),
      delivered_(config_.events.size(), false) {}

// The seed is the clock in whole milliseconds, kept to 24 bits; at noon that is 43,200,000 ms,
// which gives 9,645,568.
void SimPlatform::seed_random_from_clock() {
    random_state_ = static_cast<std::uint32_t>((now_us_ / 1000) & kRandomMask);
}

float SimPlatform::next_random() {
    random_state_ = (random_state_ * 0x43FD43FDu + 0xC39EC3u) & kRandomMask;
    // The state stays below 2^24, so the result lies in [0, 1).
    return static_cast<float>(random_state_) / static_cast<float>(1u << 24);
}

void SimPlatform::process_events(std::int64_t) {
    // The clock ignores the deadline and always moves exactly 1 ms.
    now_us_ += 1000;
    // This is checked before the window, so a run with no window attached still ends.
    if (config_.run_us && now_us_ >= config_.start_us + *config_.run_us) throw RunTimeUp{};
    if (!window_) return;
    // At most one tick is sent per round, and the next one is due 100 ms after the last due time.
    if (now_us_ >= next_tick_us_) {
        window_->on_tick();
        next_tick_us_ += kTickUs;
    }
    for (std::size_t i = 0; i < config_.events.size(); ++i) {
        const SimEvent& e = config_.events[i];
        // An event due at 0 ms goes out on the first round, because the clock already reads start
        // + 1 ms by then; events due in the same round go out in list order.
        if (delivered_[i] || now_us_ < config_.start_us + 1000 * e.ms) continue;
        delivered_[i] = true;
        switch (e.kind) {
            case SimEventKind::Key: window_->on_key_down(); break;
            case SimEventKind::Click: window_->on_mouse_down(); break;
            case SimEventKind::Move: window_->on_mouse_move(); break;
            case SimEventKind::LostFocus: window_->on_lost_focus(); break;
            case SimEventKind::GotFocus: window_->on_got_focus(); break;
        }
    }
}

settings::Item SimPlatform::read_settings() {
    return settings::read_first_item(config_.settings_path);
}

void SimPlatform::end_program(int status, EndCause cause) { throw ProgramEnded{status, cause}; }

void SimPlatform::show_saver_modal(SaverWindow& window) {
    window_ = &window;
    // Gives the window focus at once and then returns, so the driver keeps calling process_events.
    window.on_got_focus();
}

}  // namespace zelvo
