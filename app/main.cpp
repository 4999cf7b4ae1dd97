// Zelvo3: "/s" runs the saver, "/c" opens its options dialog.
#include <exception>
#include <string>

#include "desktop/fltk_platform.h"
#include "desktop/fltk_program_window.h"
#include "desktop/log_line.h"
#include "desktop/no_input_method.h"
#include "engine/startup.h"

int main(int argc, char** argv) {
    zelvo::settle_toolkit_options();
    const std::string arguments = zelvo::startup::join_arguments(argc, argv);
    if (zelvo::startup::mode_for(arguments) == zelvo::startup::Mode::Saver) zelvo::refuse_input_method();
    zelvo::FltkPlatform platform;
    try {
        const int status = zelvo::startup::run(arguments, platform);
        return platform.finish(status);
    } catch (const std::exception& e) {
        // Nothing of the program handles its own failures: report and end.
        zelvo::write_log_line(e.what());
        return 1;
    }
}
