// Waiting for the desktop to do something with a window (show it, draw it),
// without ever waiting for ever: a desktop that never does must not hold the
// program where nothing can end it.
#pragma once

#include <FL/Fl_Window.H>

#include <chrono>
#include <functional>

namespace zelvo {

// Handles the toolkit's events until `done` is true or `limit` has passed;
// returns whether `done` came true.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Whether `window` is on the screen now: shown, mapped, and every window it
// hangs from mapped too. Only then can it have the focus or a grab.
bool is_viewable(Fl_Window& window);

}  // namespace zelvo
