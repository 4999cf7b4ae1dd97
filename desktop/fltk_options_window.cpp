#include "desktop/fltk_options_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/fltk_caption_frame.h"
#include "desktop/fltk_message_box.h"
#include "desktop/fltk_program_window.h"
#include "process/log_line.h"
#include "engine/platform.h"
#include "options/options_logic.h"
#include "sprites/catalogue.h"
#include "sprites/holder.h"
#include "sprites/twips.h"

namespace zelvo {

namespace {

// Every length of the dialog is a whole number of pixels, written in twips.
int px(int twips) { return pixels_from_twips(static_cast<float>(twips)); }

// The client area below the menu bar, in twips, and where it stands on the screen.
constexpr int kClientWidth = 4695;
constexpr int kClientHeight = 3360;
constexpr int kClientLeft = 2730;
constexpr int kClientTop = 3285;
constexpr int kMenuBarHeight = 20;  // pixels

constexpr std::string_view kFrameCaptionEnd = " Options";
constexpr const char* kOkayCaption = "Okay";

// Left, Top, Width, Height in twips on the client area.
struct Rect {
    int left, top, width, height;
};

struct OptionPlace {
    int value;
    Rect rect;
};

// The options in the order they are stacked, lowest first: where two
// rectangles overlap, the one whose button lies in the overlap comes later,
// so that a click on a button reaches its own option.
constexpr std::array<OptionPlace, 5> kWindowOptions{{
    {seq_blue_zipple, {240, 480, 2895, 255}},
    {seq_you_blow_me_away, {240, 960, 1695, 255}},
    {seq_in_a_zelvo_second, {240, 1200, 1815, 255}},
    {seq_all, {600, 1680, 495, 255}},
    {seq_fennet_yawn, {2160, 480, 1455, 375}},
}};
constexpr std::array<OptionPlace, 5> kFrameOptions{{
    {seq_pop_goes_the_zelvo, {240, 720, 2895, 255}},
    {seq_random, {600, 2040, 975, 255}},
    {seq_vornhix_saver, {2160, 840, 1335, 375}},
    {seq_quenna, {3600, 480, 855, 375}},
    {seq_little, {3600, 960, 855, 1215}},
}};
constexpr Rect kOptionsFrame{120, 120, 4455, 2415};
constexpr Rect kOkayButton{1800, 1920, 1275, 435};
constexpr Rect kPictureBox{120, 2520, 825, 795};
constexpr Rect kNoticeBox{1200, 2640, 2895, 855};

const Fl_Color kBlue = fl_rgb_color(0, 0, 255);
const Fl_Color kDarkBlue = fl_rgb_color(0, 0, 192);

template <typename Widget>
std::unique_ptr<Widget> make_widget(const Rect& r, int menu_height, const char* caption = nullptr) {
    auto widget = std::make_unique<Widget>(px(r.left), menu_height + px(r.top), px(r.width), px(r.height), caption);
    widget->labelfont(kDialogFont);
    widget->labelsize(kDialogFontSize);
    return widget;
}

std::unique_ptr<Fl_RGB_Image> rgb_image(const Picture& picture) {
    return std::make_unique<Fl_RGB_Image>(picture.rgb.data(), picture.width, picture.height, 3);
}

// A push button that Enter presses as well as Space, while it has the focus.
// It is not the window's default button, so Enter elsewhere does nothing.
class PushButton final : public Fl_Button {
public:
    using Fl_Button::Fl_Button;

    int handle(int event) override {
        const int key = Fl::event_key();
        if (event == FL_KEYBOARD && Fl::focus() == this && (key == FL_Enter || key == FL_KP_Enter) &&
            !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) {
            do_callback();
            return 1;
        }
        return Fl_Button::handle(event);
    }
};

constexpr int kNoStop = -1;  // no control of the tab order has the focus

bool is_key_event(int event) { return event == FL_KEYBOARD || event == FL_SHORTCUT; }

// Arrow keys step forward (Down, Right) or back (Up, Left); 0 for other keys.
int arrow_step(int key) {
    switch (key) {
        case FL_Down:
        case FL_Right: return 1;
        case FL_Up:
        case FL_Left: return -1;
        default: return 0;
    }
}

class OptionsWindow final : public Fl_Window, private OptionsHost {
public:
    explicit OptionsWindow(const std::filesystem::path& settings_path)
        : Fl_Window(px(kClientLeft), px(kClientTop) - kMenuBarHeight, px(kClientWidth),
                    kMenuBarHeight + px(kClientHeight), kSaverName),
          logic_(*this, settings_path),
          frame_caption_(std::string(kSaverName) + std::string(kFrameCaptionEnd)) {
        end();  // children are added explicitly below, in stacking order
        Fl_Group::current(nullptr);
        color(FL_BLACK);
        size_range(w(), h(), w(), h());
        callback([](Fl_Widget*, void* self) { static_cast<OptionsWindow*>(self)->close_requested(); }, this);
        class_before_show(*this);

        icon_picture_ = decode_asset(kIconAsset);
        icon_image_ = rgb_image(*icon_picture_);
        icon(icon_image_.get());

        build_menu();
        build_frame();
        for (const OptionPlace& place : kWindowOptions) add(make_option(place));
        okay_button_ = make_widget<PushButton>(kOkayButton, kMenuBarHeight, kOkayCaption);
        okay_button_->callback([](Fl_Widget*, void* self) { static_cast<OptionsWindow*>(self)->logic_.on_okay_click(); },
                            this);
        add(*okay_button_);

        picture_ = decode_asset("Image3_10.bmp");
        image_ = rgb_image(*picture_);
        picture_box_ = make_widget<Fl_Box>(kPictureBox, kMenuBarHeight);
        picture_box_->box(FL_NO_BOX);
        picture_box_->image(image_.get());
        picture_box_->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);
        add(*picture_box_);

        notice_ = rights_notice();
        notice_box_ = make_widget<Fl_Box>(kNoticeBox, kMenuBarHeight);
        notice_box_->box(FL_NO_BOX);
        notice_box_->label(notice_.c_str());
        notice_box_->labelcolor(kDarkBlue);
        notice_box_->align(FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_TOP_LEFT);
        add(*notice_box_);
    }

    bool on_load() { return logic_.on_load(); }

    void open() {
        show_fixed_window(*this);
        okay_button_->take_focus();
    }

private:
    // The window does all keyboard work itself: Tab and Shift+Tab in the tab
    // order, the arrow keys within a container, and Enter and Escape, which
    // have no button of the window to press.
    int handle(int event) override {
        if (is_key_event(event) && !Fl::event_state(FL_ALT | FL_CTRL | FL_META)) {
            const int key = Fl::event_key();
            if (key == FL_Tab) {
                move_focus(Fl::event_state(FL_SHIFT) ? -1 : 1);
                return 1;
            }
            if (const int step = arrow_step(key)) {
                arrow_to(step);
                return 1;
            }
            if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) return 1;
        }
        return Fl_Window::handle(event);
    }

    void close_requested() {
        // The toolkit turns an Escape that nobody took into a close request.
        if (is_key_event(Fl::event()) && Fl::event_key() == FL_Escape) return;
        logic_.window_closed();
    }

    Fl_Widget& tab_stop(int stop) {
        if (stop == kOkayStop) return *okay_button_;
        return *option(stop);
    }

    int focused_stop() {
        for (int stop : kTabOrder)
            if (&tab_stop(stop) == Fl::focus()) return stop;
        return kNoStop;
    }

    void move_focus(int step) {
        int stop = focused_stop();
        for (std::size_t tries = 0; tries < kTabOrder.size(); ++tries) {
            stop = tab_neighbour(stop, step);
            if (tab_stop(stop).take_focus()) return;
        }
    }

    // Like the option buttons of any container: the neighbour takes the focus
    // and is turned on, which runs its handler as a click would.
    void arrow_to(int step) {
        const int stop = focused_stop();
        if (stop == kNoStop || stop == kOkayStop) return;
        const int next = arrow_neighbour(stop, step);
        option(next)->take_focus();
        logic_.set_option(next, true);
        show_logic_state();
    }

    void build_menu() {
        menu_ = std::make_unique<Fl_Menu_Bar>(0, 0, w(), kMenuBarHeight);
        menu_->textfont(kDialogFont);
        menu_->textsize(kDialogFontSize);
        auto item = [this](const char* path, void (OptionsLogic::*handler)()) {
            handlers_.push_back(MenuHandler{this, handler});
            menu_->add(path, 0, [](Fl_Widget*, void* data) {
                auto* h = static_cast<MenuHandler*>(data);
                (h->self->logic_.*(h->handler))();
            }, &handlers_.back());
        };
        handlers_.reserve(4);  // the items keep pointers into this vector
        item("&More/&Author", &OptionsLogic::on_author_click);
        item("&More/&Contributors", &OptionsLogic::on_contributors_click);
        item("&More/&Web Sites", &OptionsLogic::on_web_sites_click);
        item("&More/A&bout", &OptionsLogic::on_about_click);
        add(*menu_);
    }

    void build_frame() {
        options_frame_ = std::make_unique<CaptionFrame>(px(kOptionsFrame.left), kMenuBarHeight + px(kOptionsFrame.top), px(kOptionsFrame.width),
                                                 px(kOptionsFrame.height), frame_caption_.c_str());
        options_frame_->end();
        Fl_Group::current(nullptr);
        options_frame_->color(FL_BLACK);
        options_frame_->labelfont(kDialogFont);
        options_frame_->labelsize(kDialogFontSize);
        options_frame_->labelcolor(kBlue);
        for (const OptionPlace& place : kFrameOptions) options_frame_->add(make_option(place));
        add(*options_frame_);
    }

    Fl_Round_Button& make_option(const OptionPlace& place) {
        auto& button = options_.at(static_cast<std::size_t>(place.value - 1));
        button = make_widget<Fl_Round_Button>(place.rect, kMenuBarHeight, option_info(place.value).caption.data());
        button->type(FL_RADIO_BUTTON);
        button->color(FL_BLACK);
        button->labelcolor(kBlue);
        button->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        button->callback(
            [](Fl_Widget* widget, void* self) {
                auto& dialog = *static_cast<OptionsWindow*>(self);
                dialog.option_clicked(static_cast<Fl_Round_Button&>(*widget));
            },
            this);
        return *button;
    }

    Fl_Round_Button* option(int value) { return options_.at(static_cast<std::size_t>(value - 1)).get(); }

    // The toolkit has already pressed the button in its own group; the logic
    // decides, and every button then shows what the logic says.
    void option_clicked(Fl_Round_Button& button) {
        for (int value = 1; value <= kOptionCount; ++value) {
            if (option(value) == &button) {
                if (button.value()) logic_.set_option(value, true);
                break;
            }
        }
        show_logic_state();
    }

    void show_logic_state() {
        for (int value = 1; value <= kOptionCount; ++value) option(value)->value(logic_.is_on(value));
    }

    // The focus goes back where it was when the box came up, or to the start
    // of the tab order when no control had it.
    void message_box(const std::string& text) override {
        last_message_ = text;
        const int had = focused_stop();
        show_message_box(text, this);
        if (shown()) tab_stop(had != kNoStop ? had : kTabOrder.front()).take_focus();
    }

    void end_program(int status) override {
        // A failure ends the program after its box; a launcher's log gets
        // the same words.
        if (status != 0 && !last_message_.empty()) write_log_line(last_message_);
        hide();
        std::fflush(nullptr);
        std::exit(status);
    }

    void option_changed(int value, bool on) override { option(value)->value(on); }

    struct MenuHandler {
        OptionsWindow* self;
        void (OptionsLogic::*handler)();
    };

    OptionsLogic logic_;
    std::string last_message_;   // the text of the last box shown
    std::string frame_caption_;
    // The widgets are members declared after the logic; each leaves its group
    // as it is destroyed, so the window never deletes them itself.
    std::shared_ptr<Picture> icon_picture_, picture_;
    std::unique_ptr<Fl_RGB_Image> icon_image_, image_;
    std::string notice_;
    std::vector<MenuHandler> handlers_;
    std::unique_ptr<Fl_Menu_Bar> menu_;
    std::unique_ptr<CaptionFrame> options_frame_;
    std::array<std::unique_ptr<Fl_Round_Button>, kOptionCount> options_;
    std::unique_ptr<PushButton> okay_button_;
    std::unique_ptr<Fl_Box> picture_box_;
    std::unique_ptr<Fl_Box> notice_box_;
};

}  // namespace

void show_options_window(const std::filesystem::path& settings_path) {
    // The one dialog of the program; it lives until the program ends.
    static std::unique_ptr<OptionsWindow> dialog;
    use_dialog_font();
    dialog = std::make_unique<OptionsWindow>(settings_path);
    // A stored choice of the villain sequence warns here, before the window shows.
    if (!dialog->on_load()) return;
    dialog->open();
}

}  // namespace zelvo
