// The sequence player's frame: the start, pauses, frame waits, re-picks and
// what Random mode can reach; and the trace tool that shows it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/player.h"
#include "tests/support/fork_flushed.h"
#include "tests/support/player_probe.h"
#include "tests/support/sim_run.h"
#include "tools/trace/trace_format.h"

namespace zelvo {
namespace {

class PlayerCore : public ::testing::Test {
protected:
    explicit PlayerCore(std::optional<std::string> settings = "5") : rig(640, 480, settings) {}
    SimRig rig;
    SequencePlayer player{*rig.window};
    PlayerProbe probe{player};
    std::int64_t elapsed_us(auto&& f) {
        const std::int64_t before = rig.platform->now_us();
        f();
        return rig.platform->now_us() - before;
    }
};

TEST_F(PlayerCore, PausesLastJustPastTheirDelay) {
    EXPECT_EQ(elapsed_us([&] { probe.pause(Stage::kStepPause); }), 11'000);
    EXPECT_EQ(elapsed_us([&] { probe.pause(Stage::kHopPause); }), 301'000);
}

TEST_F(PlayerCore, AFrameWaitPausesEvenWhenTheFrameIsOnShow) {
    SaverWindow& w = *rig.window;
    w.scene = 0;   // no animation: the frame stays
    w.main_sprite().show_picture_of(w.hero_idle(4));
    const auto shows_4 = [&] { return w.main_sprite().shows(w.hero_idle(4)); };
    EXPECT_EQ(elapsed_us([&] { probe.frame_wait(shows_4, Stage::kHopPause); }), 301'000);

    // Under the idle scene the wait ends only on element 4 itself, never on
    // the equal-looking 1 or 3, and always at the end of a pause.
    w.scene = 3;
    w.frame_no = 0;
    w.main_sprite().show_picture_of(w.hero_idle(1));
    probe.frame_wait(shows_4, Stage::kStepPause);
    EXPECT_TRUE(shows_4());
}

TEST_F(PlayerCore, RollsAndRandomSpotsStayInTheirRanges) {
    std::set<int> rolls;
    for (int i = 0; i < 2000; ++i) {
        const int r = probe.roll(6);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 6);
        rolls.insert(r);
        const float top = probe.random_top();
        ASSERT_GE(top, 0);
        ASSERT_LT(top, 7200);
        ASSERT_EQ(top, static_cast<float>(static_cast<int>(top)));
    }
    EXPECT_EQ(rolls.size(), 6u);
}

// A window of 2^31 twips and more: the draws still lie from 0 up to the
// extent, whole numbers as on any other window.
TEST(PlayerDraws, RandomSpotsStayInRangeOnHugeWindows) {
    for (const int pixels : {143'165'577, 143'165'600, 286'331'153, std::numeric_limits<int>::max()}) {
        SimRig rig(pixels, pixels);
        SequencePlayer player{*rig.window};
        PlayerProbe probe{player};
        const float extent = rig.platform->window_height();
        ASSERT_GE(extent, 2147483648.0f) << pixels;
        float highest = 0;
        for (int i = 0; i < 2000; ++i) {
            for (const float spot : {probe.random_top(), probe.random_left()}) {
                ASSERT_GE(spot, 0) << pixels;
                ASSERT_LT(spot, extent) << pixels;
                ASSERT_EQ(spot, std::trunc(spot)) << pixels;
                highest = std::max(highest, spot);
            }
        }
        // Draws reach the far end, past where an int ends.
        EXPECT_GT(highest, 0.9f * extent) << pixels;
    }
}

TEST(PlayerStart, TheChoiceComesFromTheFirstItem) {
    struct Case {
        std::optional<std::string> settings;   // none: no file
        int seq;                               // -1: Random mode
    };
    const Case cases[] = {
        {"1", 1},   {"2", 2},    {"3", 3},     {"4", 4},      {"5", 5},    {"6", 6},
        {"7", 7},   {"8", 8},    {"9", -1},    {"10", 10},    {" 4 ", 4},  {"4.0", 4},
        {"9,1", -1},
        // Values that open no block play "All".
        {"0", 5},   {"-3", 5},   {"2.5", 5},   {"11", 5},     {"200", 5},  {"abc", 5},
        {"", 5},    {std::nullopt, 5},
    };
    for (const auto& c : cases) {
        SimRig rig(640, 480, c.settings);
        SequencePlayer player(*rig.window);
        PlayerProbe probe(player);
        probe.start();
        const std::string what = c.settings.value_or("(no file)");
        EXPECT_EQ(probe.rnd_mode(), c.seq == -1) << what;
        if (c.seq == -1) {
            EXPECT_GE(probe.seq(), 0) << what;
            EXPECT_LE(probe.seq(), 5) << what;
        } else {
            EXPECT_EQ(probe.seq(), c.seq) << what;
            probe.re_pick();   // a re-pick changes nothing in fixed mode
            EXPECT_EQ(probe.seq(), c.seq) << what;
        }
    }
}

TEST(PlayerStart, AnUnreadableFileIsReportedAndEndsTheProgram) {
    SimRig rig(640, 480, std::nullopt);
    std::filesystem::create_directories(rig.platform->settings_path());   // a folder at its place
    SequencePlayer player(*rig.window);
    PlayerProbe probe(player);
    try {
        probe.start();
        FAIL() << "the player went on";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.cause, EndCause::Error);
    }
    ASSERT_EQ(rig.platform->messages().size(), 1u);
    EXPECT_NE(rig.platform->messages()[0].find(rig.platform->settings_path().string()), std::string::npos);
}

TEST(PlayerRandom, DrawsAfterEveryBlockAndNeverReachesTheEndlessOnes) {
    // Scene codes that only blocks 10 to 13 set.
    const std::set<int> unreachable = {14, 15, 16, 18, 19, 22, 30};
    std::set<int> seen;
    SimRun run({.settings = "9", .seconds = 3 * 3600, .record = false,
                .on_pause = [&](const SaverWindow& w, std::int64_t) { seen.insert(w.scene); }});
    EXPECT_TRUE(run.time_up);
    for (int scene : seen) EXPECT_FALSE(unreachable.count(scene)) << scene;
}

TEST(PlayerFocus, AGotFocusWhilePlayingStartsNoSecondPlayer) {
    SimRun plain({.seconds = 20});
    SimRun refocused({.seconds = 20,
                      .events = {{600, SimEventKind::GotFocus}, {9000, SimEventKind::GotFocus}}});
    ASSERT_TRUE(refocused.time_up);
    ASSERT_EQ(refocused.snapshots.size(), plain.snapshots.size());
    for (std::size_t i = 0; i < plain.snapshots.size(); ++i) {
        EXPECT_EQ(refocused.snapshots[i].show.size(), plain.snapshots[i].show.size());
        EXPECT_EQ(refocused.snapshots[i].main().left, plain.snapshots[i].main().left);
    }
}

TEST(PlayerClock, APauseAcrossMidnightEndsOnTime) {
    SimRun run({.seconds = 1, .start_ms = 86'400'000 - 5});
    ASSERT_GE(run.snapshots.size(), 2u);
    EXPECT_EQ(run.snapshots[0].t, 11);
    EXPECT_EQ(run.snapshots[1].t, 22);
}

// The trace tool, run as a program.
struct Output {
    int status;
    std::string out;
};

// `environment` is put before the command, `arguments` after it.
Output trace_with(const std::string& environment, const std::string& arguments) {
    const std::string command = environment + ZELVO_TRACE + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    Output result{-1, {}};
    if (!pipe) return result;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Output trace(const std::string& arguments) { return trace_with("", arguments); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

TEST(TraceTool, PrintsALinePerPauseAndTheEndLine) {
    const Output first = trace("--seconds 0.05 --screen 640x480");
    ASSERT_EQ(first.status, 0);
    const auto first_lines = lines(first.out);
    ASSERT_FALSE(first_lines.empty());
    EXPECT_EQ(first_lines[0].rfind("{\"t\":11, \"scene\":", 0), 0u) << first_lines[0];

    const Output ended = trace("--seconds 10 --event 100:move --event 150:key --event 200:move "
                               "--event 300:move --event 400:move");
    ASSERT_EQ(ended.status, 0);
    const auto ended_lines = lines(ended.out);
    ASSERT_FALSE(ended_lines.empty());
    EXPECT_EQ(ended_lines.back(), "{\"t\":400,\"end\":\"move\"}");

    // The same start gives the same run; another start draws other spots.
    const std::string a = trace("--settings 4 --seconds 60 --start-ms 1000").out;
    EXPECT_EQ(a, trace("--settings 4 --seconds 60 --start-ms 1000").out);
    EXPECT_NE(a, trace("--settings 4 --seconds 60 --start-ms 2000").out);
    // A start time is a plain decimal, leading zeros and all, never octal.
    const std::string ten = trace("--settings 4 --seconds 60 --start-ms 10").out;
    EXPECT_EQ(trace("--settings 4 --seconds 60 --start-ms 010").out, ten);
    EXPECT_NE(trace("--settings 4 --seconds 60 --start-ms 8").out, ten);
    EXPECT_EQ(trace("--settings 4 --seconds 60 --start-ms 08").out, trace("--settings 4 --seconds 60 --start-ms 8").out);
}

TEST(TraceTool, NumbersKeepHalvesAndSignsButNoNegativeZero) {
    const std::pair<float, const char*> cases[] = {
        {3202.5f, "3202.5"}, {4387.5f, "4387.5"}, {1260.0f, "1260"}, {-975.0f, "-975"},
        {-0.0f, "0"}, {0.0f, "0"}, {12960.0f, "12960"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        append_number(out, value);
        EXPECT_EQ(out, text) << value;
    }
}

TEST(TraceTool, RefusesBadArgumentsAndUnreadableSettings) {
    for (const char* bad : {"--screen 640", "--screen x480", "--screen 640x480x3", "--screen 640x480px",
                            "--screen 0x480", "--event 10:jump", "--event move", "--seconds -1",
                            "--seconds nan", "--seconds 1e300", "--start-ms 99999999999999999",
                            "--no-settings --settings 3", "--bogus",
                            // ms * 1000 past the clock: once delivered at the start
                            "--seconds 1 --event 9223372036854775:key", "--seconds 1 --event 1152921504606846:key",
                            "--seconds 1152921504606.846976", "--seconds 1e", "--seconds .", "--seconds 0x10",
                            "--seconds inf", "--start-ms 0x10", "--start-ms +5", "--start-ms -0", "--start-ms 1e3",
                            "--start-ms ''", "--event -0:key"})
        EXPECT_NE(trace(bad).status, 0) << bad;
    EXPECT_EQ(trace("--no-settings --seconds 0.1").status, 0);
}

TEST(TraceTool, AnEventLateEnoughForTheClockIsNeverDelivered) {
    const Output late = trace("--seconds 0.1 --event 1152921504606845:key");
    ASSERT_EQ(late.status, 0);
    EXPECT_EQ(late.out, trace("--seconds 0.1").out);
}

// The run ends at the microsecond written, rounded down, whatever binary
// fractions would make of it: a pause returns at 253 ms in this run.
TEST(TraceTool, ReadsTheRunLengthAsAnExactDecimal) {
    const auto last_time = [](const std::string& arguments) {
        const auto all = lines(trace(arguments).out);
        return all.empty() ? std::string() : all.back().substr(0, all.back().find(','));
    };
    EXPECT_EQ(last_time("--seconds 0.253001"), "{\"t\":253");
    EXPECT_EQ(last_time("--seconds 0.2530019"), "{\"t\":253");
    EXPECT_EQ(last_time("--seconds 253001e-6"), "{\"t\":253");
    EXPECT_EQ(last_time("--seconds 0.0253001e1"), "{\"t\":253");
    EXPECT_NE(last_time("--seconds 0.253"), "{\"t\":253");
    EXPECT_NE(last_time("--seconds 0.2530009"), "{\"t\":253");
    EXPECT_EQ(trace("--seconds 0.5").out, trace("--seconds +500e-3").out);
    EXPECT_EQ(trace("--seconds 0.5").out, trace("--seconds 0.50000099").out);
    EXPECT_EQ(trace("--seconds 0").status, 0);
    EXPECT_EQ(trace("--seconds 1e-99999999999").status, 0);
}

// A folder of its own for temporary files, removed with the object, and
// what is left in it.
struct OwnTempDir {
    std::filesystem::path path;
    OwnTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~OwnTempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().string());
        return names;
    }
};

// However a long run ends, by a reader that goes away or by a signal, the
// trace tool leaves nothing in the temporary folder.
TEST(TraceTool, LeavesNoTemporaryFilesWhenCutShort) {
    const OwnTempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string tmpdir = "TMPDIR='" + tmp.path.string() + "' ";

    // The reader takes one line and goes: the next write ends the tool.
    const std::string first = lines(trace_with(tmpdir, "--seconds 600 | head -1").out).at(0);
    EXPECT_EQ(first.rfind("{\"t\":11, ", 0), 0u) << first;
    EXPECT_EQ(tmp.left(), std::vector<std::string>{});

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t pid = test::fork_flushed();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("TMPDIR", tmp.path.c_str(), 1);
            execl(ZELVO_TRACE, ZELVO_TRACE, "--seconds", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // Once it prints, it is well into the run.
        char c = 0;
        pollfd readable{out[0], POLLIN, 0};
        ASSERT_EQ(poll(&readable, 1, 10'000), 1) << strsignal(signal);
        EXPECT_EQ(read(out[0], &c, 1), 1);
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(out[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << " " << status;
        EXPECT_EQ(tmp.left(), std::vector<std::string>{}) << strsignal(signal);
    }
}

// Positions on screens past 2^24 pixels a side are the exact product of 15
// and the pixels, rounded once: the pixels alone no longer fit a float.
TEST(TraceTool, TwipsOfHugeScreensAreRoundedOnce) {
    const struct {
        const char* arguments;
        std::size_t line;
        const char* shown;
    } cases[] = {
        {"--screen 640x16777217 --seconds 0.903", 82, "[\"trademark_logo\",null,4800,125829128,"},
        {"--screen 16777217x480 --seconds 6.337", 576, "[\"imgSaver\",0,251652592,"},
    };
    for (const auto& c : cases) {
        const auto all = lines(trace(c.arguments).out);
        ASSERT_GE(all.size(), c.line) << c.arguments;
        EXPECT_NE(all[c.line - 1].find(c.shown), std::string::npos) << c.arguments << "\n" << all[c.line - 1];
    }
}

}  // namespace
}  // namespace zelvo
