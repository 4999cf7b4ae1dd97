// The program's name: its class on the desktop, and the prefix of every line
// it writes to a log.
#pragma once

namespace zelvo {

inline constexpr const char* kProgramName = "Zelvo3";

}  // namespace zelvo
