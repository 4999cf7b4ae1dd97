/*
 * Turns the command line into a mode and acts on it: "/c" opens the options dialog, "/s" centres
 * the main sprite, hides four display slots and shows the saver window modally unless another
 * instance runs, and anything else does nothing. Every path returns 0.
 */
#include "engine/startup.h"

#include "engine/saver_window.h"

namespace zelvo::startup {

Mode mode_for(std::string_view arguments) {
    if (arguments == "/c") return Mode::Configure;
    if (arguments == "/s") return Mode::Saver;
    return Mode::None;
}

std::string join_arguments(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return joined;
}

void prepare_saver(SaverWindow& window, Platform& platform) {
    Holder& main = window.main_sprite();
    // Centred on the screen, not the window: a 9000-twip screen and a 1000-twip sprite give top
    // 4500 - 500 = 4000.
    main.top = platform.screen_height() / 2 - main.height / 2;
    main.left = platform.screen_width() / 2 - main.width / 2;
    for (int i = 1; i <= 4; ++i) window.display_slots(i).visible = false;
}

int run(const std::string& arguments, Platform& platform) {
    switch (mode_for(arguments)) {
        case Mode::Configure:
            platform.show_options_dialog();
            return 0;
        case Mode::Saver: {
            if (platform.another_instance_running()) return 0;
            SaverWindow window(platform);
            prepare_saver(window, platform);
            platform.show_saver_modal(window);
            return 0;
        }
        case Mode::None:
            break;
    }
    return 0;
}

}  // namespace zelvo::startup
