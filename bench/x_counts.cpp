// Counts what a running saver asks of the X server and of the kernel, from
// outside the program, so that any build can be measured the same way:
//
//   LD_PRELOAD=x_counts.so ZELVO_COUNTS=FILE program /s
//
// Once a second (checked whenever the program wakes) it appends one line of
// running totals to FILE:
//
//   realtime_ns requests wakes targets timed_out no_expose graphics_expose expose
//   other_events first_frame_realtime_ns first_map_realtime_ns late_histogram...
//
// - requests: X requests issued so far (the connection's sequence number);
// - wakes: calls that wait for events (select or poll), one per round of
//   event processing;
// - targets: waits aimed at a new moment, more than kSameTarget from the one
//   before; a pause makes one, a tick that falls inside it one more, and the
//   calls that an event cuts short retry the same moment;
// - timed_out: waits that ended by their timeout, and late_histogram how
//   late they woke, in kBucketUs buckets from 0 (the last bucket takes the rest);
// - first_frame_realtime_ns: when a copy first landed on a window rather than
//   on a pixmap, the first picture on the screen;
// - first_map_realtime_ns: when the program first asked for a window to be
//   shown, so that the time to the first picture can be told apart from the
//   toolkit's own start-up.
//
// Built by the benchmark: g++ -shared -fPIC -O2 x_counts.cpp -o x_counts.so -ldl
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/select.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_set>

namespace {

constexpr std::int64_t kSnapshotNs = 1'000'000'000;
constexpr std::int64_t kSameTarget = 50'000;   // ns
constexpr std::int64_t kBucketUs = 10;
constexpr std::size_t kBuckets = 300;

struct Counts {
    Display* display = nullptr;
    std::int64_t wakes = 0, targets = 0, timed_out = 0;
    std::int64_t no_expose = 0, graphics_expose = 0, expose = 0, other_events = 0;
    std::int64_t first_frame_ns = 0;
    std::int64_t first_map_ns = 0;
    std::int64_t last_target = -1;
    std::int64_t next_snapshot = 0;
    std::array<std::int64_t, kBuckets> late{};
    std::unordered_set<Drawable> pixmaps;
    std::FILE* out = nullptr;
    bool opened = false;
};

Counts& counts() {
    static Counts c;
    return c;
}

std::int64_t now_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

template <typename F>
F next_symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void snapshot(std::int64_t mono) {
    Counts& c = counts();
    if (mono < c.next_snapshot) return;
    c.next_snapshot = mono + kSnapshotNs;
    if (!c.opened) {
        c.opened = true;
        if (const char* path = std::getenv("ZELVO_COUNTS")) c.out = std::fopen(path, "a");
    }
    if (!c.out) return;
    const unsigned long requests = c.display ? XNextRequest(c.display) - 1 : 0;
    std::fprintf(c.out, "%lld %lu %lld %lld %lld %lld %lld %lld %lld %lld %lld",
                 static_cast<long long>(now_ns(CLOCK_REALTIME)), requests, static_cast<long long>(c.wakes),
                 static_cast<long long>(c.targets), static_cast<long long>(c.timed_out),
                 static_cast<long long>(c.no_expose), static_cast<long long>(c.graphics_expose),
                 static_cast<long long>(c.expose), static_cast<long long>(c.other_events),
                 static_cast<long long>(c.first_frame_ns), static_cast<long long>(c.first_map_ns));
    for (std::int64_t n : c.late) std::fprintf(c.out, " %lld", static_cast<long long>(n));
    std::fputc('\n', c.out);
    std::fflush(c.out);
}

// Before a wait: notes where it aims. After it: how it ended.
void before_wait(std::int64_t timeout_ns, std::int64_t start) {
    Counts& c = counts();
    ++c.wakes;
    if (timeout_ns < 0) return;
    const std::int64_t target = start + timeout_ns;
    if (c.last_target < 0 || target - c.last_target > kSameTarget || c.last_target - target > kSameTarget)
        ++c.targets;
    c.last_target = target;
}

void after_wait(int result, std::int64_t timeout_ns, std::int64_t start) {
    Counts& c = counts();
    const std::int64_t end = now_ns(CLOCK_MONOTONIC);
    if (result == 0 && timeout_ns > 0) {
        ++c.timed_out;
        const std::int64_t late_us = (end - start - timeout_ns) / 1000;
        const auto bucket = static_cast<std::size_t>(late_us < 0 ? 0 : late_us / kBucketUs);
        ++c.late[bucket < kBuckets ? bucket : kBuckets - 1];
    }
    snapshot(end);
}

}  // namespace

extern "C" {

Display* XOpenDisplay(const char* name) {
    static auto real = next_symbol<Display* (*)(const char*)>("XOpenDisplay");
    Display* display = real(name);
    if (!counts().display) counts().display = display;
    return display;
}

int select(int n, fd_set* r, fd_set* w, fd_set* e, timeval* timeout) {
    static auto real = next_symbol<int (*)(int, fd_set*, fd_set*, fd_set*, timeval*)>("select");
    const std::int64_t timeout_ns =
        timeout ? static_cast<std::int64_t>(timeout->tv_sec) * 1'000'000'000 + timeout->tv_usec * 1000 : -1;
    const std::int64_t start = now_ns(CLOCK_MONOTONIC);
    before_wait(timeout_ns, start);
    const int result = real(n, r, w, e, timeout);
    after_wait(result, timeout_ns, start);
    return result;
}

int poll(pollfd* fds, nfds_t n, int timeout_ms) {
    static auto real = next_symbol<int (*)(pollfd*, nfds_t, int)>("poll");
    // Xlib polls without a timeout while it reads a reply; only real waits count.
    if (timeout_ms < 0) return real(fds, n, timeout_ms);
    const std::int64_t timeout_ns = static_cast<std::int64_t>(timeout_ms) * 1'000'000;
    const std::int64_t start = now_ns(CLOCK_MONOTONIC);
    before_wait(timeout_ns, start);
    const int result = real(fds, n, timeout_ms);
    after_wait(result, timeout_ns, start);
    return result;
}

int XNextEvent(Display* display, XEvent* event) {
    static auto real = next_symbol<int (*)(Display*, XEvent*)>("XNextEvent");
    const int result = real(display, event);
    Counts& c = counts();
    switch (event->type) {
        case NoExpose: ++c.no_expose; break;
        case GraphicsExpose: ++c.graphics_expose; break;
        case Expose: ++c.expose; break;
        default: ++c.other_events; break;
    }
    return result;
}

Pixmap XCreatePixmap(Display* display, Drawable d, unsigned w, unsigned h, unsigned depth) {
    static auto real = next_symbol<Pixmap (*)(Display*, Drawable, unsigned, unsigned, unsigned)>("XCreatePixmap");
    const Pixmap pixmap = real(display, d, w, h, depth);
    counts().pixmaps.insert(pixmap);
    return pixmap;
}

int XCopyArea(Display* display, Drawable from, Drawable to, GC gc, int sx, int sy, unsigned w, unsigned h, int dx,
              int dy) {
    static auto real =
        next_symbol<int (*)(Display*, Drawable, Drawable, GC, int, int, unsigned, unsigned, int, int)>("XCopyArea");
    Counts& c = counts();
    if (c.first_frame_ns == 0 && !c.pixmaps.contains(to)) c.first_frame_ns = now_ns(CLOCK_REALTIME);
    return real(display, from, to, gc, sx, sy, w, h, dx, dy);
}

void note_map() {
    Counts& c = counts();
    if (c.first_map_ns == 0) c.first_map_ns = now_ns(CLOCK_REALTIME);
}

int XMapWindow(Display* display, Window w) {
    static auto real = next_symbol<int (*)(Display*, Window)>("XMapWindow");
    note_map();
    return real(display, w);
}

int XMapRaised(Display* display, Window w) {
    static auto real = next_symbol<int (*)(Display*, Window)>("XMapRaised");
    note_map();
    return real(display, w);
}

}  // extern "C"
