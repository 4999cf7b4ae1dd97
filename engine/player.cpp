#include "engine/player.h"

namespace zelvo {

SequencePlayer::SequencePlayer(SaverWindow& window) : w_(window), p_(window.platform()) {}
SequencePlayer::~SequencePlayer() = default;

void SequencePlayer::run() {
    start();
    play_introduction();   // ends with the re-pick
    main_loop();
}

void SequencePlayer::start() {
    p_.seed_random_from_clock();
    try {
        settings_ = std::make_unique<settings::Reader>(p_.settings_path());
    } catch (const settings::Error& e) {
        p_.message_box(e.what());
        p_.end_program(1, EndCause::Error);
    }
    const settings::Item& item = settings_->first_item();
    if (item.equals(seq_random)) {
        seq_ = roll(6);
        rnd_mode_ = true;
        return;
    }
    // A value that opens no block would leave the main loop without a pause,
    // and so without any way to end the saver: it plays "All" instead.
    for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 10})
        if (item.equals(v)) {
            seq_ = v;
            return;
        }
    seq_ = seq_all;
}

void SequencePlayer::main_loop() {
    for (;;) {
        if (seq_is(5)) block_top_run();
        if (seq_is(4, 5)) block_idle_hops();
        w_.pass_count = 0;
        if (seq_is(5)) block_gold_run();
        w_.pass_count = 0;
        if (seq_is(3, 5)) block_blown_runs();
        w_.pass_count = 0;
        if (seq_is(5)) block_island_runs();
        w_.pass_count = 0;
        if (seq_is(5)) block_somersault_runs();
        w_.pass_count = 0;
        if (seq_is(5)) block_island_walks();
        w_.pass_count = 0;
        if (seq_is(2, 5)) block_jumps();
        w_.pass_count = 0;
        if (seq_is(1, 5)) block_raster_sweeps();
        if (seq_is(6)) block_yawn_hops();
        w_.pass_count = 0;
        if (seq_is(7)) block_villain_sequence();
        re_pick();
        if (seq_is(8)) block_heroine_chase();
        w_.pass_count = 0;
        if (seq_is(10)) block_little_hops();
        w_.pass_count = 0;
    }
}

void SequencePlayer::pause(double seconds) {
    // Elapsed time on a monotonic clock, so a pause across midnight ends on time.
    const auto delay_us = static_cast<std::int64_t>(seconds * 1e6 + 0.5);
    const std::int64_t wait_start = p_.monotonic_us();
    do p_.process_events(wait_start + delay_us + 1);
    while (p_.monotonic_us() - wait_start <= delay_us);
    if (w_.pause_observer) w_.pause_observer();
}

void SequencePlayer::re_pick() {
    if (rnd_mode_) seq_ = roll(6);
}

void SequencePlayer::start_scene_from_first_frames(std::int16_t code) {
    w_.frame_no2 = 0;
    w_.frame_no = 0;
    w_.scene = code;
}

int SequencePlayer::roll(int n) { return static_cast<int>(static_cast<float>(n) * p_.next_random()); }

float SequencePlayer::scaled_draw(float extent) {
    const float product = extent * p_.next_random();
    return static_cast<float>(static_cast<int>(product));
}

float SequencePlayer::random_top() { return scaled_draw(window_height()); }
float SequencePlayer::random_left() { return scaled_draw(window_width()); }

}  // namespace zelvo
