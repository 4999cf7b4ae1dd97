// The options dialog's logic: loading the stored choice, the one-of-ten rule
// across both containers, the warning of the villain option, what "Okay"
// stores, and how failures of the settings file are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/settings.h"
#include "other_user.h"
#include "options/options_logic.h"

namespace {

namespace fs = std::filesystem;
using zelvo::OptionsLogic;

// Remembers every box, every ending and every option change in order.
struct RecordingHost : zelvo::OptionsHost {
    // The text of each message box, in the order the boxes came.
    std::vector<std::string> boxes;
    // The status passed to end_program; empty while the program has not ended.
    std::optional<int> ended;
    std::vector<std::string> changes;
    // The state the dialog was in when each box came up.
    std::vector<int> on_at_box;
    std::vector<double> choice_at_box;
    // Set by the fixture once the dialog exists; while it is null, message_box records only the
    // text, and on_at_box and choice_at_box stay empty.
    const OptionsLogic* logic = nullptr;

    void message_box(const std::string& text) override {
        // Any box after end_program fails the test, because ending has to be the last thing the
        // dialog asks of its host.
        EXPECT_FALSE(ended) << "a box after the program ended: " << text;
        boxes.push_back(text);
        if (logic) {
            on_at_box.push_back(logic->option_on());
            choice_at_box.push_back(logic->sequence_choice());
        }
    }
    void end_program(int status) override {
        // A second end_program fails the test; the first status is the one kept.
        EXPECT_FALSE(ended) << "ended twice";
        ended = status;
    }
    void option_changed(int value, bool on) override {
        // Recorded as "on 2" or "off 1", in the order the dialog reports them, for the container
        // test below.
        changes.push_back((on ? "on " : "off ") + std::to_string(value));
    }
};

class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // One HOME for each process and test name, so tests and parallel runs never share a
        // settings file; remove_all clears whatever an earlier run of the same name left there.
        home_ = fs::temp_directory_path() / ("zelvo_options_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        // The old HOME is kept to put back in TearDown; path_ is taken only after HOME points at
        // the temporary folder.
        if (const char* old = std::getenv("HOME")) old_home_ = old;
        ::setenv("HOME", home_.c_str(), 1);
        path_ = zelvo::settings::default_path();
    }
    void TearDown() override {
        if (old_home_) ::setenv("HOME", old_home_->c_str(), 1);
        std::error_code ec;
        // The read-only test takes write permission from the settings folder, so it is given back
        // first, letting remove_all delete the folder; errors land in ec, as when the folder was
        // never made.
        fs::permissions(path_.parent_path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(home_, ec);
    }

    void store(const std::string& content) {
        fs::create_directories(path_.parent_path());
        // Binary mode keeps the "\r\n" endings byte for byte.
        std::ofstream(path_, std::ios::binary) << content;
    }
    std::string stored() const {
        std::ifstream f(path_, std::ios::binary);
        // The whole file as bytes, or an empty string when it cannot be opened.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Exactly `value` on, the other nine off (0: none on).
    void expect_only_on(int value) const {
        // Option values run from 1 to kOptionCount; the name labels a value that fails.
        for (int v = 1; v <= zelvo::kOptionCount; ++v)
            EXPECT_EQ(dialog_->is_on(v), v == value) << zelvo::option_info(v).name;
    }

    // The dialog under test, reading and writing the settings file under the
    // temporary HOME; made afresh after restart().
    OptionsLogic& dialog() {
        // Built on first use with the current host_ and path_, so a test may still change path_
        // before this call; host_.logic lets each box record the dialog's state.
        if (!dialog_) {
            dialog_.emplace(host_, path_);
            host_.logic = &*dialog_;
        }
        return *dialog_;
    }
    void restart() {
        // The dialog goes before its host is replaced, and the fresh RecordingHost has a null
        // logic until dialog() builds the next one.
        dialog_.reset();
        host_ = RecordingHost{};
    }

    fs::path home_;
    std::optional<std::string> old_home_;
    fs::path path_;
    RecordingHost host_;
    // Declared after host_, so it is destroyed before the host it refers to.
    std::optional<OptionsLogic> dialog_;
};

struct LoadCase {
    const char* label;
    std::optional<std::string> content;  // nullopt: no file at all
    int option_on;                       // 0: none
    double choice;
    const char* written;                 // what "Okay" leaves in the file
};

// Values 1 to 10 load as themselves; above 10, text, no file, an empty file or an empty first line
// give 5; 0, negatives and fractions turn no option on but keep the choice, which Okay writes
// rounded, 2.5 as "3" and -0.4 as "0"; only the first line counts, and blanks around it go.
const LoadCase kLoadCases[] = {
    {"1", "1\r\n", 1, 1, "1\r\n"},
    {"2", "2\r\n", 2, 2, "2\r\n"},
    {"3 with blanks", " 3 \r\n", 3, 3, "3\r\n"},
    {"4", "4\r\n", 4, 4, "4\r\n"},
    {"5", "5\r\n", 5, 5, "5\r\n"},
    {"6 then 7", "6\r\n7\r\n", 6, 6, "6\r\n"},
    {"7", "7\r\n", 7, 7, "7\r\n"},
    {"8", "8\r\n", 8, 8, "8\r\n"},
    {"9", "9\r\n", 9, 9, "9\r\n"},
    {"10", "10\r\n", 10, 10, "10\r\n"},
    {"11", "11\r\n", 5, 5, "5\r\n"},
    {"200", "200\r\n", 5, 5, "5\r\n"},
    {"0", "0\r\n", 0, 0, "0\r\n"},
    {"-3", "-3\r\n", 0, -3, "-3\r\n"},
    {"fraction", "2.5\r\n", 0, 2.5, "3\r\n"},
    {"negative fraction", "-0.4\r\n", 0, -0.4, "0\r\n"},
    {"text", "zelvo\r\n", 5, 5, "5\r\n"},
    {"missing", std::nullopt, 5, 5, "5\r\n"},
    {"empty", "", 5, 5, "5\r\n"},
    {"empty first line", "\r\n3\r\n", 5, 5, "5\r\n"},
};

TEST_F(OptionsDialog, LoadsEachStoredValueAndOkayWritesTheChoiceBack) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.label);
        // Removing the folder leaves each case with no file unless it stores one.
        fs::remove_all(path_.parent_path());
        if (c.content) store(*c.content);
        // Calling restart() before dialog() makes a fresh dialog that reads this case's file.
        restart();
        OptionsLogic& d = dialog();

        ASSERT_TRUE(d.on_load());
        expect_only_on(c.option_on);
        EXPECT_DOUBLE_EQ(d.sequence_choice(), c.choice);
        const std::vector<std::string> warning{std::string(zelvo::kVornhixWarning)};
        // Only a stored 7 brings up the warning while loading.
        EXPECT_EQ(host_.boxes, c.option_on == 7 ? warning : std::vector<std::string>{});
        EXPECT_FALSE(host_.ended);

        d.on_okay_click();
        // Okay writes the file and then ends the program with status 0.
        EXPECT_EQ(host_.ended, 0);
        EXPECT_EQ(stored(), c.written);
        // Nothing but the settings file is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), fs::directory_iterator()), 1);
    }
}

// The box comes up with option 7 already on and the choice already 7, as the recorded state shows.
TEST_F(OptionsDialog, StoredSevenWarnsWhileLoadingWithTheOptionAlreadyOn) {
    store("7\r\n");
    ASSERT_TRUE(dialog().on_load());
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0], "Due to code complexity, Some errors have been observed with this option.");
    EXPECT_EQ(host_.on_at_box[0], 7);
    EXPECT_DOUBLE_EQ(host_.choice_at_box[0], 7);
}

// All 100 pairs of stored option and chosen option, each from a fresh file and a fresh dialog.
TEST_F(OptionsDialog, ChoosingAnyOptionLeavesOnlyItOnAcrossBothContainers) {
    for (int from = 1; from <= zelvo::kOptionCount; ++from) {
        for (int to = 1; to <= zelvo::kOptionCount; ++to) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            store(std::to_string(from) + "\r\n");
            restart();
            OptionsLogic& d = dialog();
            ASSERT_TRUE(d.on_load());
            // Boxes from loading, such as the warning for a stored 7, are kept out of the count.
            const std::size_t boxes_after_load = host_.boxes.size();

            d.set_option(to, true);
            expect_only_on(to);
            EXPECT_DOUBLE_EQ(d.sequence_choice(), to);
            // The warning comes with a change to the villain option only: an
            // option that is already on runs no handler.
            const std::size_t expected_boxes = (to == 7 && from != 7) ? 1 : 0;
            EXPECT_EQ(host_.boxes.size() - boxes_after_load, expected_boxes);
            if (expected_boxes) {
                EXPECT_EQ(host_.boxes.back(), zelvo::kVornhixWarning);
                EXPECT_EQ(host_.on_at_box.back(), 7);
            }
        }
    }
}

// Option 1 is in the window's container, options 2 and 10 in the Frame.
TEST_F(OptionsDialog, AContainerClearsOnlyItsOwnOptionsTheHandlerClearsTheRest) {
    store("1\r\n");  // "The Blue Zipple!!!" lies on the window
    ASSERT_TRUE(dialog().on_load());
    // Changes reported while loading are dropped, so only those from set_option are compared.
    host_.changes.clear();
    dialog().set_option(zelvo::seq_pop_goes_the_zelvo, true);  // in Frame
    // The window's option goes off only when the handler walks all ten.
    EXPECT_EQ(host_.changes, (std::vector<std::string>{"on 2", "off 1"}));

    host_.changes.clear();
    dialog().set_option(zelvo::seq_little, true);  // in Frame too
    // Within one container the old option is reported off before the new one comes on, the reverse
    // of the change across containers above.
    EXPECT_EQ(host_.changes, (std::vector<std::string>{"off 2", "on 10"}));
}

// Turning the only option off leaves none on, and the choice stays at 4.
TEST_F(OptionsDialog, TurningAnOptionOffRunsNoHandler) {
    store("4\r\n");
    ASSERT_TRUE(dialog().on_load());
    dialog().set_option(4, false);
    expect_only_on(0);
    EXPECT_DOUBLE_EQ(dialog().sequence_choice(), 4);
}

TEST_F(OptionsDialog, ChoosingTenThenOkayIsWhatTheNextOpeningShows) {
    store("3\r\n");
    ASSERT_TRUE(dialog().on_load());
    dialog().set_option(zelvo::seq_little, true);
    dialog().on_okay_click();
    EXPECT_EQ(host_.ended, 0);
    EXPECT_EQ(stored(), "10\r\n");

    // A second dialog with a host of its own reads the same path, as the next opening would.
    RecordingHost again;
    OptionsLogic reopened(again, path_);
    ASSERT_TRUE(reopened.on_load());
    EXPECT_EQ(reopened.option_on(), 10);
}

// Once with a file of blanks and a second line, once with no file: closing after changes writes
// nothing and makes no file where there was none.
TEST_F(OptionsDialog, ClosingTheWindowLeavesTheFileAsItWas) {
    for (const std::optional<std::string>& content : {std::optional<std::string>(" 8 \r\nmore\r\n"),
                                                      std::optional<std::string>()}) {
        fs::remove_all(path_.parent_path());
        if (content) store(*content);
        restart();
        ASSERT_TRUE(dialog().on_load());
        dialog().set_option(2, true);
        dialog().set_option(9, true);
        dialog().window_closed();
        // Closing the window ends the program with status 0, as Okay does.
        EXPECT_EQ(host_.ended, 0);
        EXPECT_EQ(fs::exists(path_), content.has_value());
        if (content) {
            EXPECT_EQ(stored(), *content);
        }
    }
}

TEST_F(OptionsDialog, AFailedWriteIsReportedAndLeavesTheOldContent) {
    store("3\r\n");
    ASSERT_TRUE(dialog().on_load());
    dialog().set_option(6, true);
    // A folder where the file should be: the new file cannot be renamed over it.
    fs::remove(path_);
    fs::create_directory(path_);
    // The file inside keeps the folder from being removed as an empty one, and is checked below to
    // be untouched.
    std::ofstream(path_ / "keep") << "x";

    dialog().on_okay_click();
    // A failed write ends with status 1 after one box naming the path and the system's error text.
    EXPECT_EQ(host_.ended, 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_NE(host_.boxes[0].find(path_.string()), std::string::npos) << host_.boxes[0];
    EXPECT_NE(host_.boxes[0].find("Is a directory"), std::string::npos) << host_.boxes[0];
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::exists(path_ / "keep"));
    // No half-written file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(OptionsDialog, AFailedWriteInAReadOnlyFolderKeepsTheOldFile) {
    // Root ignores the missing write permission, so the write would succeed and the test could not
    // fail.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    store("3\r\n");
    ASSERT_TRUE(dialog().on_load());
    dialog().set_option(6, true);
    // With the write bits gone from the folder, no entry can be made, removed or renamed in it.
    fs::permissions(path_.parent_path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    dialog().on_okay_click();
    EXPECT_EQ(host_.ended, 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_NE(host_.boxes[0].find(path_.string()), std::string::npos) << host_.boxes[0];
    // The file keeps its old content.
    EXPECT_EQ(stored(), "3\r\n");
}

// The settings file lies in a folder that another user made first, in a
// folder where anyone may make things, with a link in it to a file of ours.
TEST_F(OptionsDialog, OkayWritesNothingThroughAnotherUsersFolder) {
    // Only root can run the child as the other user.
    if (!zelvo::test::can_become_other_user()) GTEST_SKIP() << "needs root, to act as another user";
    const fs::path sticky = home_ / "shared";
    const fs::path theirs = sticky / "config";
    const fs::path ours = home_ / "ours.cnf";
    fs::create_directories(sticky);
    // 01777 gives read, write and search to everyone, plus the sticky bit, as a shared temporary
    // folder has.
    fs::permissions(sticky, static_cast<fs::perms>(01777), fs::perm_options::replace);
    std::ofstream(ours, std::ios::binary) << "3\r\n";
    // The child, as the other user, makes the folder config and in it a link named like the
    // settings file, pointing at ours.cnf; it answers "made" or the system's error text.
    const zelvo::test::OtherUserProcess other([&]() -> std::string {
        if (::mkdir(theirs.c_str(), 0777) != 0 || ::symlink(ours.c_str(), (theirs / "zelvo_scr.cnf").c_str()) != 0)
            return std::strerror(errno);
        return "made";
    });
    ASSERT_EQ(other.answer(), "made");
    // Set before dialog() first builds the logic, so the logic reads and writes through the other
    // user's folder.
    path_ = theirs / "zelvo_scr.cnf";
    ASSERT_TRUE(dialog().on_load());
    dialog().set_option(6, true);

    dialog().on_okay_click();
    EXPECT_EQ(host_.ended, 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    // The exact report: the settings path, the folder at fault in parentheses, and why it is not
    // followed.
    EXPECT_EQ(host_.boxes[0], "Cannot write the settings file " + path_.string() + " (at " + theirs.string() +
                                  "): It is another user's folder, so it is not followed");
    std::ifstream in(ours, std::ios::binary);
    // ours.cnf still holds 3, so nothing reached it through the link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "3\r\n");
}

// A folder at the settings file's place makes on_load fail: it returns false and ends with status
// 1 after one box naming the path, with no option turned on.
TEST_F(OptionsDialog, AnUnreadableFileEndsTheProgramWithAReportAndNoChoice) {
    fs::create_directories(path_);
    EXPECT_FALSE(dialog().on_load());
    EXPECT_EQ(host_.ended, 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_NE(host_.boxes[0].find(path_.string()), std::string::npos) << host_.boxes[0];
    EXPECT_NE(host_.boxes[0].find("Is a directory"), std::string::npos) << host_.boxes[0];
    expect_only_on(0);
}

// Each of the four menu items shows one box that is not empty and has no line break, and leaves
// the option and the choice as loaded.
TEST_F(OptionsDialog, EachMenuItemShowsItsOneLineBoxAndChangesNothing) {
    store("8\r\n");
    ASSERT_TRUE(dialog().on_load());
    OptionsLogic& d = dialog();
    const std::vector<void (OptionsLogic::*)()> items{&OptionsLogic::on_author_click, &OptionsLogic::on_contributors_click,
                                                     &OptionsLogic::on_web_sites_click, &OptionsLogic::on_about_click};
    // The items are called in the listed order, so boxes[i] belongs to items[i].
    for (auto item : items) (d.*item)();

    ASSERT_EQ(host_.boxes.size(), 4u);
    for (const std::string& text : host_.boxes) {
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_FALSE(text.empty());
    }
    EXPECT_NE(host_.boxes[0].find(zelvo::kAuthor), std::string::npos);
    EXPECT_NE(host_.boxes[1].find(zelvo::kCharacterOwner), std::string::npos);
    EXPECT_NE(host_.boxes[2].find(zelvo::kDownloadAddress), std::string::npos);
    EXPECT_NE(host_.boxes[2].find(zelvo::kMirrorAddress), std::string::npos);
    // The about text holds exactly two semicolons.
    EXPECT_EQ(std::count(host_.boxes[3].begin(), host_.boxes[3].end(), ';'), 2);
    expect_only_on(8);
    EXPECT_DOUBLE_EQ(d.sequence_choice(), 8);
    EXPECT_FALSE(host_.ended);
}

}  // namespace

namespace {

// Where Tab, Shift+Tab and the arrow keys take the focus, as "from to" pairs.
struct FocusStep {
    // The control that has the focus, or -1 for none.
    int from;
    // +1 for Tab or a forward arrow, -1 for Shift+Tab or a backward one.
    int step;
    int to;
};

// Tab goes from Okay to seq_pop_goes_the_zelvo and from seq_little back to Okay, so Okay sits
// between the last option and the first.
TEST(DialogFocusOrder, TabVisitsEveryControlOnceAndWrapsBothWays) {
    const FocusStep steps[] = {
        {zelvo::kOkayStop, 1, zelvo::seq_pop_goes_the_zelvo},
        {zelvo::seq_little, 1, zelvo::kOkayStop},
        {zelvo::kOkayStop, -1, zelvo::seq_little},
        {zelvo::seq_blue_zipple, -1, zelvo::seq_in_a_zelvo_second},
        {zelvo::seq_random, 1, zelvo::seq_quenna},
        // From no control (after the focus was lost) Tab starts at "Okay".
        {-1, 1, zelvo::kOkayStop},
        {-1, -1, zelvo::seq_little},
    };
    for (const FocusStep& s : steps)
        EXPECT_EQ(zelvo::tab_neighbour(s.from, s.step), s.to) << s.from << " by " << s.step;

    // Walking kTabOrder.size() Tab steps from Okay must end on Okay again after meeting each of
    // the eleven stops once, so the order is one cycle through every control.
    std::vector<int> seen;
    int stop = zelvo::kOkayStop;
    for (std::size_t i = 0; i < zelvo::kTabOrder.size(); ++i) {
        seen.push_back(stop);
        stop = zelvo::tab_neighbour(stop, 1);
    }
    EXPECT_EQ(stop, zelvo::kOkayStop);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Arrow keys cycle through the five options of one container in Tab order, wrapping at both ends.
TEST(DialogFocusOrder, ArrowsStayInTheContainerInTabOrderAndWrap) {
    using namespace zelvo;
    const FocusStep steps[] = {
        // The frame: Pop, Vornhax, Random, Quenna, Little.
        {seq_pop_goes_the_zelvo, 1, seq_vornhix_saver},
        {seq_vornhix_saver, 1, seq_random},
        {seq_random, 1, seq_quenna},
        {seq_quenna, 1, seq_little},
        {seq_little, 1, seq_pop_goes_the_zelvo},
        {seq_pop_goes_the_zelvo, -1, seq_little},
        // The window: You blow, In a second, Blue Zipple, All, Fennet.
        {seq_you_blow_me_away, 1, seq_in_a_zelvo_second},
        {seq_in_a_zelvo_second, 1, seq_blue_zipple},
        {seq_blue_zipple, 1, seq_all},
        {seq_all, 1, seq_fennet_yawn},
        {seq_fennet_yawn, 1, seq_you_blow_me_away},
        {seq_you_blow_me_away, -1, seq_fennet_yawn},
    };
    for (const FocusStep& s : steps) {
        const int to = arrow_neighbour(s.from, s.step);
        EXPECT_EQ(to, s.to) << option_info(s.from).caption << " by " << s.step;
        // Checked for every step: the target lies in the same container as the start.
        EXPECT_EQ(option_info(to).container, option_info(s.from).container);
    }
}

}  // namespace
