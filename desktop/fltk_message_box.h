// The program's one message box, for the dialog and the saver alike.
#pragma once

#include <functional>
#include <string>

#include <FL/Fl_Window.H>

namespace zelvo {

// Shows `text` in a modal box with one "OK" button, captioned with the
// application title, centred over `owner` (over the screen when there is
// none) and wholly on the screen; returns when the user dismisses it by the
// button, Enter, Space, Escape or the close box. The box takes the keyboard
// while it is open and hands it back to `owner` when it closes. `on_shown`,
// if given, learns of the box as soon as it is on its way to the screen.
// An `unmanaged` box is the program's own, as the saver's window is: no
// window manager frames it or decides where it stacks, and it holds the
// keyboard while it is open.
void show_message_box(const std::string& text, Fl_Window* owner,
                      const std::function<void(Fl_Window&)>& on_shown = {}, bool unmanaged = false);

// Loads the box's font and the letters of `text` ahead of time, so that
// showing the box later reads no file.
void load_message_box_font(const std::string& text);

}  // namespace zelvo
