// What every window of the program shares on the desktop: its class and
// name, the dialog font, and toolkit options that touch no files.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Window.H>

namespace zelvo {

// The title under which the desktop sees the saver, and every message box's caption.
inline constexpr const char* kApplicationTitle = "SCRNSAVE:ZelvoBK Screen Saver";

// The dialog's text face, which the message boxes share. The layout was made
// for a small, narrow font; larger or wider text overruns its controls.
inline constexpr Fl_Font kDialogFont = static_cast<Fl_Font>(FL_FREE_FONT + 1);
inline constexpr Fl_Fontsize kDialogFontSize = 11;

// Makes kDialogFont usable; harmless to call more than once.
void use_dialog_font();

// Call before a window is first shown, and again right after: the desktop
// then sees the program's class, and the program's name (as it was started)
// as the instance.
void class_before_show(Fl_Window& window);
void class_after_show(Fl_Window& window);

// Shows a window of fixed size that the window manager frames: with the
// program's class, and a close box but no minimise or maximise box, all in
// place by the time the window manager first looks at the window.
void show_fixed_window(Fl_Window& window);

// Shows a window that no window manager handles: nobody frames, moves or
// shrinks it, and it stays where the program puts it in the stack. It is
// named with the application title and carries the program's class.
void show_unmanaged_window(Fl_Window& window);

// Sets the toolkit's global options (visible focus, tooltips and the like)
// to the program's own choice, without the toolkit's preference files: it
// neither reads nor writes them. Call before any window exists.
void settle_toolkit_options();

}  // namespace zelvo
