// Another client may destroy the saver's window while the program still
// draws on it, grabs for it or asks about it: the requests that reach the
// server after the window has gone fail, and the toolkit would print each
// failure. The saver learns of the loss from the server's notice and makes
// a new window; the failures about the old one say nothing more.
#pragma once

#include <X11/Xlib.h>

namespace zelvo {

// From now on, errors about `window` that only its being gone can cause
// (no such window, no such drawable) are passed over; every other error
// goes to the handler that was there before. Call with each new window of
// the saver; the program's display must be open.
void pass_over_errors_once_gone(Window window);

}  // namespace zelvo
