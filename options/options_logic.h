// The options dialog without its widgets: which option is on, the sequence
// choice, loading and saving, and the texts of the information boxes. The
// widgets follow this object, so everything here runs without a display.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/sequence_choice.h"

namespace zelvo {

inline constexpr int kOptionCount = 10;

// Option buttons exclude each other only within the container they lie in.
enum class Container { Window, Frame };

struct OptionInfo {
    std::string_view name;
    std::string_view caption;
    Container container;
    int value;
};

// One row per option, in the order of their values (kOptions[value - 1]).
inline constexpr std::array<OptionInfo, kOptionCount> kOptions{{
    {"Option_blue_zipple", "The Blue Zipple!!!", Container::Window, seq_blue_zipple},
    {"Option_pop_goes_the_zelvo", "Pop Goes the Zelvo", Container::Frame, seq_pop_goes_the_zelvo},
    {"Option_you_blow_me_away", "You blow me away", Container::Window, seq_you_blow_me_away},
    {"Option_in_a_zelvo_second", "In a zelvo second", Container::Window, seq_in_a_zelvo_second},
    {"Option_all", "All", Container::Window, seq_all},
    {"option_fennet_yawn", "Fennet Yawn", Container::Window, seq_fennet_yawn},
    {"Option_vornhix_saver", "Vornhax Saver", Container::Frame, seq_vornhix_saver},
    {"option_quenna", "Quenna Dorrin", Container::Frame, seq_quenna},
    {"Option_rnd", "Random", Container::Frame, seq_random},
    {"Option_little", "Little Zelvo and Little Grum", Container::Frame, seq_little},
}};

inline constexpr const OptionInfo& option_info(int value) { return kOptions.at(static_cast<std::size_t>(value - 1)); }

// Every selection handler sets all ten options in this order, because the
// container of the chosen option only clears its own neighbours.
inline constexpr std::array<int, kOptionCount> kSelectionOrder{
    seq_all,         seq_blue_zipple,   seq_pop_goes_the_zelvo, seq_you_blow_me_away, seq_in_a_zelvo_second,
    seq_fennet_yawn, seq_vornhix_saver, seq_random,             seq_quenna,           seq_little};

// The keyboard focus: "Okay" and the ten options in the order Tab visits
// them. The frame and the notice take no focus.
inline constexpr int kOkayStop = 0;
inline constexpr std::array<int, kOptionCount + 1> kTabOrder{
    kOkayStop,       seq_pop_goes_the_zelvo, seq_you_blow_me_away, seq_in_a_zelvo_second, seq_blue_zipple, seq_all,
    seq_fennet_yawn, seq_vornhix_saver,      seq_random,           seq_quenna,            seq_little};

// The stop `step` places from `stop` in the tab order (step is 1 or -1),
// wrapping at the ends. From a control outside the order, Tab goes to the
// first stop and Shift+Tab to the last.
int tab_neighbour(int stop, int step);

// The option `step` places from option `value` among the options of its own
// container, taken in tab order, wrapping at the ends: where the arrow keys
// move the focus.
int arrow_neighbour(int value, int step);

// Who wrote what, and where the saver can be had. The download addresses
// live here and nowhere else, and so does the product's name, which is also
// the dialog's caption.
inline constexpr const char* kSaverName = "Zelvo The Burrowkin Screen Saver";
inline constexpr std::string_view kSaverVersion = "3.0";
inline constexpr std::string_view kAuthor = "R. Calloway";
inline constexpr std::string_view kRightsYear = "2004";
inline constexpr std::string_view kCharacterOwner = "Nookhollow Studio";
inline constexpr std::string_view kContributorA = "Dana Whitlock";
inline constexpr std::string_view kContributorB = "Joel Brann";
inline constexpr std::string_view kDownloadAddress = "http://zelvo.example.org/saver/";
inline constexpr std::string_view kMirrorAddress = "http://www.example.net/zelvo/";

inline constexpr std::string_view kVornhixWarning =
    "Due to code complexity, Some errors have been observed with this option.";

std::string author_text();
std::string contributors_text();
std::string web_sites_text();
std::string about_text();
std::string rights_notice();  // the two sentences under the picture

// What the dialog needs from its surroundings: the widgets in the program,
// a recorder in the tests.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    // A modal box with one OK button; returns when it is dismissed.
    virtual void message_box(const std::string& text) = 0;
    // Ends the program at once. Nothing of the dialog runs after this call.
    virtual void end_program(int status) = 0;
    // An option was turned on or off; the widgets follow.
    virtual void option_changed(int /*value*/, bool /*on*/) {}
};

class OptionsLogic {
public:
    OptionsLogic(OptionsHost& host, std::filesystem::path settings_path);

    // Reads the settings file and turns the stored choice's option on.
    // Returns false when the file could not be read; the host has then been
    // told to end the program.
    bool on_load();

    // The platform's rule for option buttons: turning an option on while it
    // is off clears the others of its container and runs its selection
    // handler before returning; turning one off, or on again, runs nothing.
    void set_option(int value, bool on);
    bool is_on(int value) const { return on_.at(static_cast<std::size_t>(value - 1)); }
    // The option that is on, or 0 when none is.
    int option_on() const;

    // What "Okay" writes. It stays a real number until then, because loading
    // keeps a stored value that matches no option as it is.
    double sequence_choice() const { return sequence_choice_; }
    // sequence_choice as the whole number that goes into the file: the
    // nearest one, halves away from zero, within the range of int.
    int choice_to_write() const;

    void on_blue_zipple_click();
    void on_pop_goes_the_zelvo_click();
    void on_you_blow_me_away_click();
    void on_in_a_zelvo_second_click();
    void on_all_click();
    void on_fennet_yawn_click();
    void on_vornhix_saver_click();
    void on_quenna_click();
    void on_random_click();
    void on_little_click();

    void on_okay_click();       // "Okay": store the choice and end
    void window_closed();        // the close box: end without storing

    void on_author_click();
    void on_contributors_click();
    void on_web_sites_click();
    void on_about_click();

private:
    void run_selection_handler(int value);
    void select_alone(int value);

    OptionsHost& host_;
    std::filesystem::path settings_path_;
    std::array<bool, kOptionCount> on_{};
    double sequence_choice_ = 0;
};

}  // namespace zelvo
