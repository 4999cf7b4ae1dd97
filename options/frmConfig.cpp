/*
 * Takes the settings file's path and returns without acting on it.
 */
#include "options/frmConfig.h"

namespace zelvo {

void show_frmConfig(const std::filesystem::path&) {}

}  // namespace zelvo
