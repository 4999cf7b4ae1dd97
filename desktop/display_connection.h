// The connection to the X server, opened before anything else of the
// program's run: before the instance lock, so that a display that never
// answers (a stopped X server, a stale socket that still listens) holds
// nothing another saver of the user needs.
#pragma once

#include <cstdarg>
#include <string>

namespace zelvo {

// A message of the toolkit's, given as a format and its arguments, as text.
std::string toolkit_text(const char* format, va_list arguments);

// The toolkit's messages (its warnings, errors and fatal errors, the X
// server's among them) become log lines with the program's name, as the
// program's own are. A fatal one ends the program with status 1.
void name_toolkit_messages();

// Opens the display for the toolkit, and waits for it to open and the
// server to answer for ten seconds at most. A display that cannot be
// opened, or is not open in time, ends the program with one line on
// standard error and status 1; the line blames the server only where the
// wait was the server's alone.
void open_display_or_end();

}  // namespace zelvo
