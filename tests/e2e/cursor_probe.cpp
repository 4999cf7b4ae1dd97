// Prints how many pixels of the pointer image now on the screen can be seen
// (alpha above zero): 0 while the saver hides the pointer.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cursor-probe: no display\n");
        return 2;
    }
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(display, &event_base, &error_base)) {
        std::fprintf(stderr, "cursor-probe: no XFIXES extension\n");
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "cursor-probe: no cursor image\n");
        return 2;
    }
    long visible = 0;
    for (long i = 0; i < static_cast<long>(image->width) * image->height; ++i)
        if ((image->pixels[i] >> 24) & 0xff) ++visible;
    std::printf("%ld\n", visible);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
