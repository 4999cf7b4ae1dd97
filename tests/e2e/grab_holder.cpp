// Holds the keyboard and the pointer for a while, as an open menu or a drag
// in progress does: zelvo-grab-holder SECONDS. Prints "held" once both are
// its own, and lets go of them by ending.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab-holder: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const bool keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                      None, CurrentTime) == GrabSuccess;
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
