// Zelvo3: "/s" runs the saver, "/c" opens its options dialog.
#include <exception>
#include <string>

#include "desktop/display_connection.h"
#include "desktop/fltk_platform.h"
#include "desktop/fltk_program_window.h"
#include "desktop/no_input_method.h"
#include "engine/startup.h"
#include "process/launch.h"
#include "process/log_line.h"

int main(int argc, char** argv) {
    // Before anything opens a file, a pipe or the display.
    zelvo::settle_launch_state();
    zelvo::name_toolkit_messages();
    zelvo::settle_toolkit_options();
    const std::string arguments = zelvo::startup::join_arguments(argc, argv);
    const zelvo::startup::Mode mode = zelvo::startup::mode_for(arguments);
    zelvo::refuse_input_method();
    if (mode != zelvo::startup::Mode::None) zelvo::open_display_or_end();
    zelvo::FltkPlatform platform;
    try {
        const int status = zelvo::startup::run(arguments, platform);
        return platform.finish(status);
    } catch (const std::exception& e) {
        // A failure that nothing on its way handled: report it and end.
        zelvo::write_log_line(e.what());
        return 1;
    }
}
