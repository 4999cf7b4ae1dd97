#include "desktop/fltk_program_window.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <array>
#include <cerrno>   // the name the program was started as

#include "window_rules/window_hints.h"
#include "process/program_name.h"

namespace zelvo {

namespace {

constexpr const char* kDialogFontFamily = "Liberation Sans";

// The toolkit keeps "have the options been read" to itself. An explicit
// instantiation may name a private member; through it this one function
// reaches the flag, and nothing else of the toolkit's inside is touched.
unsigned char& toolkit_options_read();
template <unsigned char* Flag>
struct OptionsReadAccess {
    friend unsigned char& toolkit_options_read() { return *Flag; }
};
template struct OptionsReadAccess<&Fl::options_read_>;

// What the program wants of the toolkit's global options, set by the program
// itself: the toolkit would otherwise read them from its preference files,
// whose reader crashes or hangs on a broken or odd file, and write those
// files back, leaving ~/.fltk (and, for root, /etc/fltk) behind.
struct ToolkitOption {
    Fl::Fl_Option option;
    bool value;
};

constexpr std::array<ToolkitOption, Fl::OPTION_LAST> kToolkitOptions{{
    {Fl::OPTION_ARROW_FOCUS, false},
    {Fl::OPTION_VISIBLE_FOCUS, true},   // the keyboard user sees where the focus is
    {Fl::OPTION_DND_TEXT, true},
    {Fl::OPTION_SHOW_TOOLTIPS, true},
    {Fl::OPTION_FNFC_USES_GTK, true},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < kToolkitOptions.size(); ++i)
            if (kToolkitOptions[i].option != static_cast<Fl::Fl_Option>(i)) return false;
        return true;
    }(),
    "one entry per toolkit option, in the toolkit's order");

}  // namespace

void use_dialog_font() { Fl::set_font(kDialogFont, kDialogFontFamily); }

void class_before_show(Fl_Window& window) {
    // The toolkit writes one string as both parts, which is right for the
    // program under its usual name; class_after_show puts in the name it was
    // started as.
    window.xclass(kProgramName);
}

void class_after_show(Fl_Window& window) {
    XClassHint hint{program_invocation_short_name, const_cast<char*>(kProgramName)};
    XSetClassHint(fl_display, fl_xid(&window), &hint);
}

void show_fixed_window(Fl_Window& window) {
    // The toolkit maps a window in the same call that makes it. Holding the
    // server meanwhile keeps the window manager from reading the window
    // before the class and the buttons are set; nothing in between waits
    // for another program.
    fl_open_display();
    XGrabServer(fl_display);
    window.show();
    class_after_show(window);
    const Atom hints_atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(&window), hints_atom, hints_atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kFixedWindowHints.data()),
                    static_cast<int>(kFixedWindowHints.size()));
    XUngrabServer(fl_display);
    XFlush(fl_display);
}

void show_unmanaged_window(Fl_Window& window) {
    window.set_override();
    window.show();
    // The toolkit names only the windows that a window manager handles.
    window.label(kApplicationTitle);
    class_after_show(window);
}

void settle_toolkit_options() {
    // Setting an option makes the toolkit read its files first, unless it
    // believes it has already read them.
    toolkit_options_read() = 1;
    for (const ToolkitOption& entry : kToolkitOptions) Fl::option(entry.option, entry.value);
}

}  // namespace zelvo
