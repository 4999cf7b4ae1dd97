// Start-up: the mode from the command line, and the saver's launch.
#pragma once

#include <string>
#include <string_view>

#include "engine/platform.h"

namespace zelvo {

class SaverWindow;

namespace startup {

enum class Mode { None, Configure, Saver };

// The switch, compared whole and exactly: "/c", "/s", or anything else.
Mode mode_for(std::string_view arguments);

// The program's arguments joined with single blanks.
std::string join_arguments(int argc, const char* const* argv);

// Centres the main sprite on the screen and hides imgSaver(1) to (4).
void prepare_saver(SaverWindow& window, Platform& platform);

// The start-up procedure. Returns the exit status when it returns at all:
// in configure mode the dialog keeps the program running after it returns.
int run(const std::string& arguments, Platform& platform);

}  // namespace startup
}  // namespace zelvo
