#include "desktop/fltk_message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/fltk_input_grab.h"
#include "desktop/fltk_bounded_wait.h"
#include "desktop/fltk_program_window.h"
#include "desktop/fltk_screen_follower.h"
#include "window_rules/message_box_layout.h"
#include "engine/platform.h"

namespace zelvo {

namespace {

constexpr const char* kOkLabel = "OK";
// How long the box may take to appear before it is left to take the keyboard
// by itself; the box works either way, so no wait is longer than this.
constexpr std::chrono::milliseconds kAppearLimit{2000};
constexpr double kPollSeconds = 0.05;

// The text, line by line as laid out. Drawn by hand because a label would
// read an "@" in a path or message as the start of a symbol.
class MessageText final : public Fl_Widget {
public:
    MessageText(const Area& area, std::vector<std::string> lines, int line_height)
        : Fl_Widget(area.x, area.y, area.w, area.h), lines_(std::move(lines)), line_height_(line_height) {}

protected:
    void draw() override {
        fl_font(kDialogFont, kDialogFontSize);
        fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
        const int baseline = fl_height() - fl_descent();
        for (std::size_t i = 0; i < lines_.size(); ++i)
            fl_draw(lines_[i].c_str(), x(), y() + static_cast<int>(i) * line_height_ + baseline);
    }

private:
    std::vector<std::string> lines_;
    int line_height_;
};

class MessageBox final : public Fl_Window {
public:
    MessageBox(const MessageLayout& layout, int line_height)
        : Fl_Window(layout.window.x, layout.window.y, layout.window.w, layout.window.h, kApplicationTitle),
          text_(layout.text, layout.lines, line_height),
          ok_(layout.button.x, layout.button.y, layout.button.w, layout.button.h, kOkLabel) {
        // The widgets are members, made inside the window's group; each leaves
        // it as it is destroyed, before the window would delete it.
        end();
        ok_.labelfont(kDialogFont);
        ok_.labelsize(kDialogFontSize);
        ok_.callback([](Fl_Widget*, void* self) { static_cast<MessageBox*>(self)->hide(); }, this);
        // The close box, and Escape when no widget took it, end the box like OK.
        callback([](Fl_Widget*, void* self) { static_cast<MessageBox*>(self)->hide(); }, this);
        size_range(w(), h(), w(), h());
        set_modal();
        class_before_show(*this);
    }

    int handle(int event) override {
        if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && is_dismiss_key()) {
            hide();
            return 1;
        }
        return Fl_Window::handle(event);
    }

    void draw() override {
        Fl_Window::draw();
        drawn_ = true;
    }

    void hide() override {
        if (keyboard_) keyboard_->release();
        Fl_Window::hide();
    }

    // Shows the box and gives it the keyboard, so that a person without a
    // mouse can answer it.
    void open(const std::function<void(Fl_Window&)>& on_shown, bool unmanaged) {
        if (unmanaged) {
            show_unmanaged_window(*this);
        } else {
            show_fixed_window(*this);
        }
        if (on_shown) on_shown(*this);
        ok_.take_focus();
        wait_until([this] { return !shown() || drawn_; }, kAppearLimit);
        if (unmanaged) {
            // No window manager hands an unmanaged box the focus, and one may
            // hand it to any window that opens later: the box holds the
            // keyboard itself, once whoever holds it now lets go.
            keyboard_.emplace(*this, InputGrab::Devices::keyboard);
            keyboard_->take();
        } else if (shown() && drawn_) {
            XSetInputFocus(fl_display, fl_xid(this), RevertToParent, CurrentTime);
        }
    }

private:
    static bool is_dismiss_key() {
        if (Fl::event_state(FL_ALT | FL_CTRL | FL_META)) return false;
        switch (Fl::event_key()) {
            case FL_Enter:
            case FL_KP_Enter:
            case ' ':
            case FL_Escape: return true;
            default: return false;
        }
    }

    MessageText text_;
    Fl_Button ok_;
    bool drawn_ = false;
    std::optional<InputGrab> keyboard_;
};

// Where a box may stand. The toolkit lists the monitors of a display of one
// X screen, and the work area its window manager leaves free (the first
// monitor where it says none). Of a display of several X screens it lists
// those screens instead, each at the origin, the first whatever screen the
// program runs on: there the program's own screen is the one place known.
Area room_for(const Area* owner) {
    if (ScreenCount(fl_display) > 1) {
        const ScreenBox own = whole_screen_box();
        return {own.x, own.y, own.w, own.h};
    }
    std::vector<Area> monitors(static_cast<std::size_t>(std::max(0, Fl::screen_count())));
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        Area& m = monitors[i];
        Fl::screen_xywh(m.x, m.y, m.w, m.h, static_cast<int>(i));
    }
    const Area work_area{Fl::x(), Fl::y(), Fl::w(), Fl::h()};
    return message_box_room(monitors, work_area, owner);
}

}  // namespace

void load_message_box_font(const std::string& text) {
    fl_open_display();
    use_dialog_font();
    fl_font(kDialogFont, kDialogFontSize);
    fl_width(text.c_str());
    fl_width(kOkLabel);
}

void show_message_box(const std::string& text, Fl_Window* owner,
                      const std::function<void(Fl_Window&)>& on_shown, bool unmanaged) {
    fl_open_display();
    use_dialog_font();
    fl_font(kDialogFont, kDialogFontSize);
    const int line_height = fl_height();
    const auto measure = [](std::string_view piece) {
        fl_font(kDialogFont, kDialogFontSize);
        return static_cast<int>(std::ceil(fl_width(piece.data(), static_cast<int>(piece.size()))));
    };
    const std::optional<Area> owner_area =
        owner ? std::optional<Area>(Area{owner->x(), owner->y(), owner->w(), owner->h()}) : std::nullopt;
    const Area room = room_for(owner_area ? &*owner_area : nullptr);
    const Area over = owner_area.value_or(room);
    const MessageLayout layout = lay_out_message(text, measure, line_height, over, room);

    MessageBox box(layout, line_height);
    box.open(on_shown, unmanaged);
    while (box.shown()) Fl::wait(kPollSeconds);

    if (owner && owner->shown() && owner->visible()) {
        XSetInputFocus(fl_display, fl_xid(owner), RevertToParent, CurrentTime);
        XFlush(fl_display);
    }
}

}  // namespace zelvo
