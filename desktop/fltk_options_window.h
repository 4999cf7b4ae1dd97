// The options dialog.
#pragma once

#include <filesystem>

namespace zelvo {

// Loads the dialog from the settings file at `settings_path` and shows it
// without waiting; "Okay" and closing the window end the program.
void show_options_window(const std::filesystem::path& settings_path);

}  // namespace zelvo
