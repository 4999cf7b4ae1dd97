// Zelvo3: "/s" runs the saver, "/c" opens its options dialog.
#include <cstdio>
#include <exception>

#include "engine/Module1.h"
#include "platform/fltk_platform.h"
#include "platform/fltk_program_window.h"

int main(int argc, char** argv) {
    zelvo::settle_toolkit_options();
    zelvo::FltkPlatform platform;
    try {
        const int status = zelvo::Module1::Main(zelvo::Module1::join_arguments(argc, argv), platform);
        return platform.finish(status);
    } catch (const std::exception& e) {
        // Nothing of the program handles its own failures: report and end.
        std::fprintf(stderr, "Zelvo3: %s\n", e.what());
        return 1;
    }
}
