#include "desktop/no_input_method.h"

#include <FL/Fl.H>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "desktop/display_connection.h"

namespace zelvo {

namespace {

bool refused = false;

// What the toolkit says when it finds no input method: here that is the
// program's own choice, not a fault worth a line in a launcher's log.
constexpr const char* kNoInputMethodWarning = "XOpenIM() failed";
void (*toolkit_warning)(const char*, ...) = nullptr;

void warning_unless_refused(const char* format, ...) {
    if (std::strcmp(format, kNoInputMethodWarning) == 0) return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = toolkit_text(format, arguments);
    va_end(arguments);
    toolkit_warning("%s", text.c_str());
}

}  // namespace

void refuse_input_method() {
    if (refused) return;
    refused = true;
    toolkit_warning = Fl::warning;
    Fl::warning = warning_unless_refused;
}

}  // namespace zelvo

// The toolkit opens an input method, with the X library's built-in one
// (which reads the compose tables and takes dead keys and Compose) as the
// fall-back, as it connects to the display, and again whenever the pointer
// enters one of its windows while it has none; it offers no switch for
// either, and a refused input method keeps it from making any input
// context. So the program supplies the X library's one entry point for
// opening an input method itself, and hands the call on to the library
// unless input methods are refused.
extern "C" XIM XOpenIM(Display* display, XrmDatabase database, char* resource_name, char* resource_class) {
    if (zelvo::refused) return nullptr;
    using OpenInputMethod = XIM (*)(Display*, XrmDatabase, char*, char*);
    static const auto library_open = reinterpret_cast<OpenInputMethod>(dlsym(RTLD_NEXT, "XOpenIM"));
    return library_open ? library_open(display, database, resource_name, resource_class) : nullptr;
}
