// The sequence choices: the number the settings file holds, which the options
// dialog writes and the saver's player reads.
#pragma once

namespace zelvo {

enum SequenceChoice : int {
    seq_blue_zipple = 1,
    seq_pop_goes_the_zelvo = 2,
    seq_you_blow_me_away = 3,
    seq_in_a_zelvo_second = 4,
    seq_all = 5,
    seq_fennet_yawn = 6,
    seq_vornhix_saver = 7,
    seq_quenna = 8,
    seq_random = 9,
    seq_little = 10,
};

}  // namespace zelvo
