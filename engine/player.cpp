#include "engine/player.h"

#include "engine/blocks/blocks.h"
#include "engine/introduction.h"

namespace zelvo {

// The window's got-focus handler is the player, kept here with it (as the
// tick handler is kept with the frame animator).
void SaverWindow::on_got_focus() {
    // The player never returns; a second start inside one of its own pauses
    // must not happen.
    if (player_running_) return;
    player_running_ = true;
    SequencePlayer player(*this);
    player.run();
}

SequencePlayer::SequencePlayer(SaverWindow& window) : stage_(window) {}
SequencePlayer::~SequencePlayer() = default;

void SequencePlayer::run() {
    start();
    play_introduction(stage_);   // ends with the re-pick
    main_loop();
}

void SequencePlayer::start() {
    Platform& platform = stage_.window().platform();
    platform.seed_random_from_clock();
    settings::Item item;
    try {
        item = platform.read_settings();
    } catch (const settings::Error& e) {
        platform.message_box(e.what());
        platform.end_program(1, EndCause::Error);
    }
    if (item.equals(seq_random)) {
        stage_.random_mode_ = true;
        stage_.re_pick();
        return;
    }
    // A value that opens no block would leave the main loop without a pause,
    // and so without any way to end the saver: it plays "All" instead.
    for (int v : {seq_blue_zipple, seq_pop_goes_the_zelvo, seq_you_blow_me_away, seq_in_a_zelvo_second, seq_all,
                  seq_fennet_yawn, seq_vornhix_saver, seq_quenna, seq_little})
        if (item.equals(v)) {
            stage_.seq_ = v;
            return;
        }
    stage_.seq_ = seq_all;
}

void SequencePlayer::main_loop() {
    std::int16_t& pass_count = stage_.window().pass_count;
    for (;;) {
        if (seq_is(seq_all)) play_top_run(stage_);
        if (seq_is(seq_in_a_zelvo_second, seq_all)) play_idle_hops(stage_);
        pass_count = 0;
        if (seq_is(seq_all)) play_gold_run(stage_);
        pass_count = 0;
        if (seq_is(seq_you_blow_me_away, seq_all)) play_blown_runs(stage_);
        pass_count = 0;
        if (seq_is(seq_all)) play_island_runs(stage_);
        pass_count = 0;
        if (seq_is(seq_all)) play_somersault_runs(stage_);
        pass_count = 0;
        if (seq_is(seq_all)) play_island_walks(stage_);
        pass_count = 0;
        if (seq_is(seq_pop_goes_the_zelvo, seq_all)) play_jumps(stage_);
        pass_count = 0;
        if (seq_is(seq_blue_zipple, seq_all)) play_raster_sweeps(stage_);
        if (seq_is(seq_fennet_yawn)) play_yawn_hops(stage_);
        pass_count = 0;
        if (seq_is(seq_vornhix_saver)) play_villain_sequence(stage_);
        stage_.re_pick();
        if (seq_is(seq_quenna)) play_heroine_chase(stage_);
        pass_count = 0;
        if (seq_is(seq_little)) play_little_hops(stage_);
        pass_count = 0;
    }
}

}  // namespace zelvo
