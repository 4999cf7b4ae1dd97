/*
 * Keeps the options dialog's state apart from its widgets: ten on/off flags, and the sequence
 * choice as a double. Loading turns on the option matching the file's first item; each click
 * handler, through set_option, turns its option on alone and records the choice. Okay writes the
 * rounded choice and ends the program; the close box ends it without writing. The host hears of
 * every flag change, message and end.
 */
#include "options/options_logic.h"

#include <climits>
#include <cmath>
#include <utility>

#include "engine/settings.h"

namespace zelvo {

namespace {

std::string str(std::string_view s) { return std::string(s); }

// Stored numbers above the last option select "All" in the dialog.
constexpr double kHighestChoice = seq_little;

// Only whole numbers from 1 to kOptionCount pass: 2.5 fails the floor test and 0 the range.
bool is_option_value(double value) {
    return value >= 1 && value <= kOptionCount && value == std::floor(value);
}

}  // namespace

// Each piece goes through str because std::string has no + with a string_view.
std::string author_text() {
    return str(kSaverName) + " was written and directed by " + str(kAuthor) + ".";
}

std::string contributors_text() {
    return "Graphics by " + str(kCharacterOwner) + ", who created the characters, with further artwork by " +
           str(kContributorA) + " and " + str(kContributorB) + ".";
}

std::string web_sites_text() {
    return "You can download " + str(kSaverName) + " from " + str(kDownloadAddress) + " or from " +
           str(kMirrorAddress) + ".";
}

std::string about_text() {
    return str(kSaverName) + " version " + str(kSaverVersion) + "; code and sequences copyright " +
           str(kRightsYear) + " " + str(kAuthor) + "; all characters are the property of their owners.";
}

std::string rights_notice() {
    return "The characters belong to " + str(kCharacterOwner) + ". Sequences and code \u00a9 " + str(kAuthor) + ".";
}

OptionsLogic::OptionsLogic(OptionsHost& host, std::filesystem::path settings_path)
    : host_(host), settings_path_(std::move(settings_path)) {}

bool OptionsLogic::on_load() {
    settings::Item item;
    try {
        // A missing file gives the default choice; only a file that exists but cannot be read
        // throws here.
        item = settings::read_first_item(settings_path_);
    } catch (const settings::Error& e) {
        host_.message_box(e.what());
        // The return keeps loading from going on should end_program come back.
        host_.end_program(1);
        return false;
    }
    // Text that is no number counts as a value above the last option.
    sequence_choice_ = item.number ? *item.number : kHighestChoice + 1;
    // Values at or below the highest option stay as they are, fractions and negatives included,
    // and turn no option on. A stored 2.6 opens the dialog with none on, and Okay writes
    // round(2.6) = 3.
    if (sequence_choice_ > kHighestChoice) sequence_choice_ = seq_all;
    if (is_option_value(sequence_choice_)) set_option(static_cast<int>(sequence_choice_), true);
    return true;
}

void OptionsLogic::set_option(int value, bool on) {
    // at() throws for a value outside 1 to kOptionCount.
    bool& state = on_.at(static_cast<std::size_t>(value - 1));
    if (!on) {
        if (state) {
            state = false;
            host_.option_changed(value, false);
        }
        return;
    }
    if (state) return;
    const Container container = option_info(value).container;
    for (const OptionInfo& other : kOptions) {
        // Each call here turns a neighbour off, and turning off never recurses further.
        if (other.value != value && other.container == container) set_option(other.value, false);
    }
    // The flag is set before the handler runs: select_alone sets this option on again, and that
    // call then returns at once instead of running the handler without end.
    state = true;
    host_.option_changed(value, true);
    run_selection_handler(value);
}

// The lowest-valued option that is on; 0 after loading a value such as 0 or 2.6.
int OptionsLogic::option_on() const {
    for (int value = 1; value <= kOptionCount; ++value)
        if (is_on(value)) return value;
    return 0;
}

// NaN gives 0; halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; 1e12 gives INT_MAX.
int OptionsLogic::choice_to_write() const {
    if (std::isnan(sequence_choice_)) return 0;
    const double rounded = std::round(sequence_choice_);
    if (rounded <= INT_MIN) return INT_MIN;
    if (rounded >= INT_MAX) return INT_MAX;
    return static_cast<int>(rounded);
}

void OptionsLogic::run_selection_handler(int value) {
    switch (value) {
        case seq_blue_zipple: return on_blue_zipple_click();
        case seq_pop_goes_the_zelvo: return on_pop_goes_the_zelvo_click();
        case seq_you_blow_me_away: return on_you_blow_me_away_click();
        case seq_in_a_zelvo_second: return on_in_a_zelvo_second_click();
        case seq_all: return on_all_click();
        case seq_fennet_yawn: return on_fennet_yawn_click();
        case seq_vornhix_saver: return on_vornhix_saver_click();
        case seq_quenna: return on_quenna_click();
        case seq_random: return on_random_click();
        case seq_little: return on_little_click();
    }
}

// The choice is set after the options, replacing any fractional value kept from loading.
void OptionsLogic::select_alone(int value) {
    for (int option : kSelectionOrder) set_option(option, option == value);
    sequence_choice_ = value;
}

void OptionsLogic::on_blue_zipple_click() { select_alone(seq_blue_zipple); }
void OptionsLogic::on_pop_goes_the_zelvo_click() { select_alone(seq_pop_goes_the_zelvo); }
void OptionsLogic::on_you_blow_me_away_click() { select_alone(seq_you_blow_me_away); }
void OptionsLogic::on_in_a_zelvo_second_click() { select_alone(seq_in_a_zelvo_second); }
void OptionsLogic::on_all_click() { select_alone(seq_all); }
void OptionsLogic::on_fennet_yawn_click() { select_alone(seq_fennet_yawn); }
void OptionsLogic::on_quenna_click() { select_alone(seq_quenna); }
void OptionsLogic::on_random_click() { select_alone(seq_random); }
void OptionsLogic::on_little_click() { select_alone(seq_little); }

void OptionsLogic::on_vornhix_saver_click() {
    select_alone(seq_vornhix_saver);
    // This also runs during on_load when the stored choice is this option, so the warning shows as
    // the dialog opens.
    host_.message_box(str(kVornhixWarning));
}

void OptionsLogic::on_okay_click() {
    try {
        settings::write_choice(settings_path_, choice_to_write());
    } catch (const settings::Error& e) {
        host_.message_box(e.what());
        host_.end_program(1);
        // Returning keeps a host whose end_program comes back from also getting status 0.
        return;
    }
    host_.end_program(0);
}

// Nothing is written, so the file keeps its earlier content.
void OptionsLogic::window_closed() { host_.end_program(0); }

void OptionsLogic::on_author_click() { host_.message_box(author_text()); }
void OptionsLogic::on_contributors_click() { host_.message_box(contributors_text()); }
void OptionsLogic::on_web_sites_click() { host_.message_box(web_sites_text()); }
void OptionsLogic::on_about_click() { host_.message_box(about_text()); }

}  // namespace zelvo
