// The real platform: the desktop through FLTK on X11.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <FL/Fl_Window.H>

#include "process/descriptor_keeper.h"
#include "process/seeded_random.h"
#include "process/single_instance.h"
#include "engine/platform.h"

namespace zelvo {

class InputGrab;
class SaverView;
class ScreenFollower;
class StayOnTop;

class FltkPlatform : public Platform {
public:
    FltkPlatform();
    ~FltkPlatform() override;

    std::int64_t monotonic_us() override;
    void seed_random_from_clock() override;
    float next_random() override { return random_.next(); }
    void process_events(std::int64_t deadline_us) override;
    float window_top() override;
    float window_width() override;
    float window_height() override;
    float screen_width() override;
    float screen_height() override;
    void message_box(const std::string& text) override;
    [[noreturn]] void end_program(int status, EndCause cause) override;
    bool another_instance_running() override;
    void show_saver_modal(SaverWindow& window) override;
    void show_options_dialog() override;
    std::filesystem::path settings_path();
    settings::Item read_settings() override;

    // What the program does once the start-up procedure has returned with
    // `status`: runs on while the options dialog is open.
    int finish(int status);

private:
    // Does, while the desktop is still free, all that the saver will need of
    // the file system: a file system that stops answering (a network home
    // folder, say) may then hold this program, but never a grabbed screen.
    void gather_before_grab();
    // The steps of the saver's life after that: it takes the keyboard and
    // pointer, its window comes up, takes the screen, and runs until the
    // program ends.
    void take_input();
    void show_view();
    void show_saver_window();
    void take_screen();
    void run_saver();
    // Shows the window again, with its input, after another client took it
    // away; ends the program if it cannot.
    void bring_back();
    [[noreturn]] void give_up(const std::string& why);
    // Reads the settings file once, and reports a failure at once.
    void load_settings();

    InstanceLock instance_lock_;
    // Holds the lock and the standard streams while the saver runs.
    DescriptorKeeper file_keeper_;
    // The settings as read before the grab, or why they could not be.
    std::optional<settings::Item> settings_;
    std::string settings_error_;
    // X cursors: none to be seen over the saver, and the usual pointer for
    // when a message box needs it.
    unsigned long no_pointer_cursor_ = 0;
    unsigned long pointer_cursor_ = 0;
    SeededRandom random_;
    std::unique_ptr<SaverView> view_;
    std::unique_ptr<InputGrab> input_grab_;    // after the view: these hold on to its window
    std::unique_ptr<StayOnTop> stay_on_top_;
    std::unique_ptr<ScreenFollower> screen_follower_;
    SaverWindow* window_ = nullptr;
    std::int64_t next_tick_us_ = 0;
    std::int64_t last_deadline_us_ = -1;
    bool dialog_shown_ = false;
};

}  // namespace zelvo
