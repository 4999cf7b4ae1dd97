// An input-method server that has stopped answering, as one does when it
// hangs or is stopped: zelvo-stalled-input-method NAME announces itself on
// the display as the server that XMODIFIERS=@im=NAME asks for, owns its
// selection, and never answers a client. Prints "ready", then waits to be
// killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "stalled-input-method: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const std::string name = std::string("@server=") + argv[1];
    Atom server = XInternAtom(display, name.c_str(), False);
    // The targets a client asks the server for; they must exist for it to ask.
    XInternAtom(display, "LOCALES", False);
    XInternAtom(display, "TRANSPORT", False);
    XSetSelectionOwner(display, server, window, CurrentTime);
    XChangeProperty(display, root, XInternAtom(display, "XIM_SERVERS", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&server), 1);
    XSync(display, False);
    if (XGetSelectionOwner(display, server) != window) {
        std::fprintf(stderr, "stalled-input-method: could not own %s\n", name.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Every request from a client waits here for ever.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
