#include "desktop/fltk_platform.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/cursorfont.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "desktop/display_hangup.h"
#include "desktop/fltk_bounded_wait.h"
#include "desktop/fltk_input_grab.h"
#include "desktop/fltk_lost_window_errors.h"
#include "desktop/fltk_message_box.h"
#include "desktop/fltk_options_window.h"
#include "desktop/fltk_program_window.h"
#include "desktop/fltk_saver_view.h"
#include "desktop/fltk_screen_follower.h"
#include "desktop/fltk_stay_on_top.h"
#include "process/log_line.h"
#include "process/monotonic_clock.h"
#include "engine/saver_window.h"
#include "engine/settings.h"
#include "sprites/twips.h"

namespace zelvo {

namespace {

constexpr std::int64_t kTimerIntervalUs = 100'000;   // the frame timer
// How long the saver waits for the desktop to show its window.
constexpr std::chrono::milliseconds kShowLimit{5000};
// How long a saver whose window another client took away may take to have
// its input and its window back.
constexpr std::chrono::milliseconds kReturnLimit{2000};

// The grabs held on the root can move to the window only once it is on the
// screen, so the saver waits until the desktop has shown it, within a limit.
// Afterwards the saver runs on either way: until the window shows, the root
// keeps the grabs.
void wait_until_viewable(Fl_Window& window) {
    wait_until([&window] { return is_viewable(window); }, kShowLimit);
    // Handles the exposure that came with the showing.
    Fl::wait(0.0);
}

// A saver ends with the keeper of its lock, killed say: it would run beside
// the next saver otherwise.
void end_with_keeper(int, void* platform) {
    std::signal(SIGPIPE, SIG_IGN);   // the line may find nobody to pass it on
    write_log_line("The process that holds the saver's lock has ended; the saver ends with it.");
    static_cast<FltkPlatform*>(platform)->end_program(1, EndCause::Error);
}

// How late the kernel may end a wait to gather wake-ups, in nanoseconds. Its
// default of 50 us is a sixth of what a 10 ms pause may run over.
constexpr unsigned long kTimerSlackNs = 1000;

}  // namespace

FltkPlatform::FltkPlatform() = default;
FltkPlatform::~FltkPlatform() = default;

std::int64_t FltkPlatform::monotonic_us() { return monotonic_now_us(); }

void FltkPlatform::seed_random_from_clock() {
    using namespace std::chrono;
    const auto wall = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    const auto steady = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    random_.seed(static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(steady) << 17));
}

void FltkPlatform::process_events(std::int64_t deadline_us) {
    if (!view_) {
        Fl::wait(0.0);
        return;
    }
    // The player calls in again and again with one deadline until its pause
    // is over; a new deadline means that it took a step in between.
    if (deadline_us != last_deadline_us_) {
        last_deadline_us_ = deadline_us;
        view_->mark_changed();
    }
    view_->refresh();
    const std::int64_t wake = std::min(deadline_us, next_tick_us_);
    const std::int64_t wait_us = std::max<std::int64_t>(0, wake - monotonic_us());
    // Sleeps until input, the next tick or the deadline, whichever comes first;
    // the input handlers run in here.
    Fl::wait(static_cast<double>(wait_us) / 1e6);
    if (stay_on_top_ && stay_on_top_->return_due()) bring_back();
    const std::int64_t now = monotonic_us();
    if (now >= next_tick_us_) {
        // Like a desktop timer, a late tick is not made up for by a burst.
        next_tick_us_ += kTimerIntervalUs;
        if (next_tick_us_ <= now) next_tick_us_ = now + kTimerIntervalUs;
        window_->on_tick();
        view_->mark_changed();
    }
}

float FltkPlatform::window_top() { return view_ ? twips_from_pixels(view_->y()) : 0.0f; }
float FltkPlatform::window_width() { return view_ ? twips_from_pixels(view_->w()) : screen_width(); }
float FltkPlatform::window_height() { return view_ ? twips_from_pixels(view_->h()) : screen_height(); }
// The window covers the whole screen and follows it: once it is there, its
// size is the screen's, and the player, which asks at every step, asks the
// server nothing.
float FltkPlatform::screen_width() { return view_ ? window_width() : twips_from_pixels(whole_screen_box().w); }
float FltkPlatform::screen_height() { return view_ ? window_height() : twips_from_pixels(whole_screen_box().h); }

void FltkPlatform::message_box(const std::string& text) {
    // The box takes the keyboard that the saver holds, and gives the pointer
    // back so that its button can be clicked.
    if (input_grab_) input_grab_->release();
    if (view_ && view_->shown() && pointer_cursor_ != 0)
        XDefineCursor(fl_display, fl_xid(view_.get()), pointer_cursor_);
    // And it must be seen: the saver stays beneath it while it is open. A
    // window manager may keep every window it frames beneath a window it
    // does not (metacity does), so over the saver the box is unmanaged too.
    if (stay_on_top_) stay_on_top_->hold();
    show_message_box(
        text, nullptr,
        [this](Fl_Window& box) {
            if (stay_on_top_) stay_on_top_->keep_below(box);
        },
        view_ != nullptr);
    if (stay_on_top_) stay_on_top_->keep_on_top();
    if (view_ && view_->shown()) {
        XDefineCursor(fl_display, fl_xid(view_.get()), no_pointer_cursor_);
        if (input_grab_) input_grab_->take();
    }
}

void FltkPlatform::end_program(int status, EndCause) {
    // At once: no handler, no destructor of the running player. The screen
    // first; then what may wait for a file system (the standard streams, the
    // lock, in the keeper), with the screen free whatever they do.
    hang_up_display();
    std::fflush(nullptr);
    file_keeper_.end();
    std::_Exit(status);
}

bool FltkPlatform::another_instance_running() {
    if (!instance_lock_.take()) return true;
    // Closing a file at the end could wait for its file system, and an
    // ending process lets go of its display only once every file is closed:
    // the lock and the launcher's streams live in a keeper, so that the
    // saver holds no file. Without a keeper, the lock stays with the saver
    // until it ends.
    if (file_keeper_.keep(instance_lock_.descriptors(), DescriptorKeeper::Streams::Forward)) {
        instance_lock_.close_here();
        Fl::add_fd(file_keeper_.ended_descriptor(), FL_READ, &end_with_keeper, this);
    }
    return false;
}

void FltkPlatform::gather_before_grab() {
    // A stopped saver would hold the grabbed screen until someone continues it.
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) std::signal(stop, SIG_IGN);
    load_settings();
    // The box that reports a failure must not wait for its font either.
    if (!settings_error_.empty()) load_message_box_font(settings_error_);
    view_->load_fonts();
    // The pointer that a message box over the saver brings back comes from
    // the desktop's cursor theme, which lives in files too; the toolkit's
    // own invisible pointer looks up its colours' names in a file.
    pointer_cursor_ = XCreateFontCursor(fl_display, XC_left_ptr);
    static const char kNoPixels[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(fl_display, RootWindow(fl_display, fl_screen), kNoPixels, 1, 1);
    XColor black{};
    no_pointer_cursor_ = XCreatePixmapCursor(fl_display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(fl_display, empty);
}

void FltkPlatform::load_settings() {
    try {
        settings_ = settings::read_first_item(settings_path());
    } catch (const settings::Error& e) {
        settings_error_ = e.what();
        // The launcher's log has it now, whatever becomes of the box.
        write_log_line(settings_error_);
    }
}

settings::Item FltkPlatform::read_settings() {
    if (!settings_ && settings_error_.empty()) load_settings();
    if (!settings_error_.empty()) throw settings::Error(settings_error_);
    return *settings_;
}

void FltkPlatform::show_saver_modal(SaverWindow& window) {
    window_ = &window;
    fl_open_display();
    hang_up_display_on_ending_signals();
    const ScreenBox box = whole_screen_box();
    view_ = std::make_unique<SaverView>(window.holders(), window, box.x, box.y, box.w, box.h);
    gather_before_grab();
    take_input();
    next_tick_us_ = monotonic_us() + kTimerIntervalUs;   // the timer runs from the showing on
    show_view();
    take_screen();
    run_saver();
}

void FltkPlatform::take_input() {
    // From here on the saver's pauses keep to their deadlines. Nothing after
    // this point touches a file, which a trace of the program can check.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
    // A saver owns the keyboard and the pointer while it runs, so that every
    // key and click reaches it even where the desktop would not give it
    // focus. It takes them before it covers the screen: while another
    // client holds either (an open menu, a drag in progress), the screen
    // stays as it is, so that whatever the user types goes where they can
    // see it, and the saver shows the moment that client lets go.
    input_grab_ = std::make_unique<InputGrab>(*view_, InputGrab::Devices::keyboard_and_pointer);
    input_grab_->take_ahead();
}

void FltkPlatform::show_view() {
    int pointer_x = 0, pointer_y = 0;
    Fl::get_mouse(pointer_x, pointer_y);
    view_->set_pointer(pointer_x, pointer_y);

    // A close request from the desktop ends the saver rather than leaving
    // the player running on a window nobody can see.
    view_->callback([](Fl_Widget*, void* self) { static_cast<FltkPlatform*>(self)->end_program(0, EndCause::Done); },
                    this);
    show_saver_window();
    screen_follower_ = std::make_unique<ScreenFollower>(*view_);
    wait_until_viewable(*view_);
    XDefineCursor(fl_display, fl_xid(view_.get()), no_pointer_cursor_);
}

void FltkPlatform::show_saver_window() {
    // The window is made at the place and size of the whole screen, and
    // stays there: a window manager would frame it, move it or shrink it to
    // one monitor, and a request for full screen covers monitors, never the
    // parts of a larger screen beyond them. So no window manager ever
    // handles it, and it follows the screen itself.
    show_unmanaged_window(*view_);
    pass_over_errors_once_gone(fl_xid(view_.get()));
}

void FltkPlatform::take_screen() {
    // The grabs held on the root move to the window, which has the focus.
    input_grab_->take();
    Fl::focus(view_.get());
    stay_on_top_ = std::make_unique<StayOnTop>(*view_);
}

void FltkPlatform::run_saver() {
    // The window has the focus now, whether or not the desktop has said so yet.
    view_->go_live();
    // The player never returns: the program ends from inside it.
    window_->on_got_focus();
}

void FltkPlatform::bring_back() {
    // Another client took the saver's window off the screen, and the server
    // let go of the saver's grabs with it. It comes back as it came: input
    // first, then the window. A saver that cannot come back ends rather
    // than run on unseen, holding the lock.
    input_grab_->release();
    if (!input_grab_->take_ahead(kReturnLimit)) give_up("could not take the keyboard and pointer back");
    // All that the other client did so far is known now: an unmap may be the
    // first half of a destroy.
    XSync(fl_display, False);
    Fl::wait(0.0);
    const std::int64_t deadline = monotonic_us() + std::chrono::microseconds(kReturnLimit).count();
    for (;;) {
        if (stay_on_top_->window_destroyed()) {
            // The toolkit still has the window that is gone; a new one.
            view_->hide();
            show_saver_window();
            stay_on_top_->window_remade();
        } else {
            XMapRaised(fl_display, fl_xid(view_.get()));
        }
        const auto left = std::chrono::milliseconds((deadline - monotonic_us()) / 1000);
        wait_until([this] { return is_viewable(*view_) || stay_on_top_->window_destroyed(); }, left);
        if (is_viewable(*view_)) break;
        if (!stay_on_top_->window_destroyed() || monotonic_us() >= deadline) give_up("could not show its window again");
    }
    XDefineCursor(fl_display, fl_xid(view_.get()), no_pointer_cursor_);
    input_grab_->take();
    Fl::focus(view_.get());
    stay_on_top_->window_back();
}

void FltkPlatform::give_up(const std::string& why) {
    write_log_line("Another program took the saver's window away, and the saver " + why);
    FltkPlatform::end_program(1, EndCause::Error);
}

void FltkPlatform::show_options_dialog() {
    dialog_shown_ = true;
    show_options_window(settings_path());
}

std::filesystem::path FltkPlatform::settings_path() { return settings::default_path(); }

int FltkPlatform::finish(int status) {
    if (!dialog_shown_) return status;
    Fl::run();
    return status;
}

}  // namespace zelvo
