// Holds the keyboard and the pointer for a while, as an open menu does, or
// the pointer alone, as a drag in progress does:
//   zelvo-grab-holder SECONDS [pointer]
// Prints "held" once what it takes is its own, and lets go by ending.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    const bool pointer_only = argc == 3 && std::strcmp(argv[2], "pointer") == 0;
    if (argc != 2 && !pointer_only) {
        std::fprintf(stderr, "usage: %s SECONDS [pointer]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab-holder: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const bool keyboard =
        pointer_only || XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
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
