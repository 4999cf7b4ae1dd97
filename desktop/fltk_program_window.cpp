#include "desktop/fltk_program_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Preferences.H>
#include <FL/x.H>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "desktop/window_hints.h"
#include "engine/platform.h"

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

struct ToolkitOption {
    Fl::Fl_Option option;
    const char* key;
    bool fallback;  // the toolkit's own default
};

constexpr std::array<ToolkitOption, Fl::OPTION_LAST> kToolkitOptions{{
    {Fl::OPTION_ARROW_FOCUS, "ArrowFocus", false},
    {Fl::OPTION_VISIBLE_FOCUS, "VisibleFocus", true},
    {Fl::OPTION_DND_TEXT, "DNDText", true},
    {Fl::OPTION_SHOW_TOOLTIPS, "ShowTooltips", true},
    {Fl::OPTION_FNFC_USES_GTK, "FNFCUsesGTK", true},
}};
static_assert(std::all_of(kToolkitOptions.begin(), kToolkitOptions.end(),
                          [](const ToolkitOption& entry) { return entry.key != nullptr; }),
              "every toolkit option needs its key");

// Reads one preferences file's options over `values`, leaving the file as it
// is. Opening a group by its name marks the file as changed, even when the
// group exists, and a changed file is written back when it is closed; opening
// it by its place in the list changes nothing.
void read_options(Fl_Preferences::Root root, std::array<bool, Fl::OPTION_LAST>& values) {
    Fl_Preferences file(root, "fltk.org", "fltk");
    for (int index = 0; index < file.groups(); ++index) {
        if (std::strcmp(file.group(index), "options") != 0) continue;
        Fl_Preferences options(file, index);
        for (const ToolkitOption& entry : kToolkitOptions) {
            int stored = -1;
            options.get(entry.key, stored, -1);
            if (stored >= 0) values[entry.option] = stored != 0;
        }
    }
}

}  // namespace

void use_dialog_font() { Fl::set_font(kDialogFont, kDialogFontFamily); }

void class_before_show(Fl_Window& window) {
    // The toolkit writes one string as both parts, which is right for the
    // program under its usual name; class_after_show puts in the name it was
    // started as.
    window.xclass(kProgramClass);
}

void class_after_show(Fl_Window& window) {
    XClassHint hint{program_invocation_short_name, const_cast<char*>(kProgramClass)};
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

void settle_toolkit_options() {
    if (toolkit_options_read()) return;
    std::array<bool, Fl::OPTION_LAST> values{};
    for (const ToolkitOption& entry : kToolkitOptions) values[entry.option] = entry.fallback;
    // The user's file overrides the system's, as in the toolkit itself.
    read_options(Fl_Preferences::SYSTEM, values);
    read_options(Fl_Preferences::USER, values);
    toolkit_options_read() = 1;
    for (const ToolkitOption& entry : kToolkitOptions) Fl::option(entry.option, values[entry.option]);
}

}  // namespace zelvo
