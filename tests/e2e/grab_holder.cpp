// Holds the keyboard and the pointer for a while, as an open menu does, or
// the pointer alone, as a drag in progress does; or takes another client's
// window off the screen and, before that client can do anything, the
// keyboard and the pointer that went with it:
//   zelvo-grab-holder SECONDS [pointer | unmapping WINDOW]
// Prints "held" once what it takes is its own, and lets go by ending.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    const bool pointer_only = argc == 3 && std::strcmp(argv[2], "pointer") == 0;
    const bool unmapping = argc == 4 && std::strcmp(argv[2], "unmapping") == 0;
    if (argc != 2 && !pointer_only && !unmapping) {
        std::fprintf(stderr, "usage: %s SECONDS [pointer | unmapping WINDOW]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab-holder: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    if (unmapping) {
        // Nobody else is served until the grabs are this client's.
        XGrabServer(display);
        XUnmapWindow(display, static_cast<Window>(std::strtoul(argv[3], nullptr, 0)));
    }
    const bool keyboard =
        pointer_only || XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                      None, CurrentTime) == GrabSuccess;
    if (unmapping) {
        XUngrabServer(display);
        XFlush(display);
    }
    if (!keyboard || !pointer) {
        std::fprintf(stderr, "grab-holder: could not grab\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[1])));
    XCloseDisplay(display);
    return 0;
}
