// Tells whether another client holds the keyboard or the pointer: tries to
// grab each on the root window and lets go at once. Prints "keyboard" and/or
// "pointer" for each held by someone else, or "free".
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab-probe: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const bool keyboard_held =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == AlreadyGrabbed;
    const bool pointer_held = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                           None, None, CurrentTime) == AlreadyGrabbed;
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    if (keyboard_held) std::printf("keyboard\n");
    if (pointer_held) std::printf("pointer\n");
    if (!keyboard_held && !pointer_held) std::printf("free\n");
    return 0;
}
