// A plain window of one colour, as any program of the desktop would open,
// for the end-to-end tests to look for on the screen:
//   zelvo-marker-window NAME RRGGBB X Y WIDTH HEIGHT [unmanaged]
//                                     maps it and waits to be killed; an
//                                     unmanaged one comes up on top of all,
//                                     as a menu or a notification does
//   zelvo-marker-window --screens                      prints the monitors as the toolkit sees them
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int list_screens() {
    fl_open_display();
    std::printf("%d", Fl::screen_count());
    for (int n = 0; n < Fl::screen_count(); ++n) {
        int x, y, w, h;
        Fl::screen_xywh(x, y, w, h, n);
        std::printf(" %dx%d+%d+%d", w, h, x, y);
    }
    std::printf("\n");
    return 0;
}

int show_marker(const char* name, const char* colour, int x, int y, int width, int height, bool unmanaged) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "marker-window: no display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    XColor exact{}, shown{};
    const std::string spec = std::string("#") + colour;
    if (!XAllocNamedColor(display, DefaultColormap(display, screen), spec.c_str(), &shown, &exact)) {
        std::fprintf(stderr, "marker-window: no colour %s\n", colour);
        return 2;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = shown.pixel;
    attributes.override_redirect = unmanaged ? True : False;
    const Window window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XStoreName(display, window, name);
    // Placed where the test asks, as a user would have it.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--screens") == 0) return list_screens();
    const bool unmanaged = argc == 8 && std::strcmp(argv[7], "unmanaged") == 0;
    if (argc != 7 && !unmanaged) {
        std::fprintf(stderr, "usage: %s NAME RRGGBB X Y WIDTH HEIGHT [unmanaged] | --screens\n", argv[0]);
        return 2;
    }
    return show_marker(argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                       std::atoi(argv[6]), unmanaged);
}
