// Runs the saver on the simulated platform and prints, as JSON Lines, the
// state of the window each time a pause of the sequence player returns.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/saver_window.h"
#include "engine/startup.h"
#include "simulation/sim_platform.h"
#include "tests/trace/trace_format.h"

using namespace zelvo;

namespace {

// Names must match exactly in lower case; any other kind throws ValidationError, which main
// reports with exit status 2.
SimEventKind parse_kind(const std::string& kind) {
    if (kind == "key") return SimEventKind::Key;
    if (kind == "click") return SimEventKind::Click;
    if (kind == "move") return SimEventKind::Move;
    if (kind == "lostfocus") return SimEventKind::LostFocus;
    if (kind == "gotfocus") return SimEventKind::GotFocus;
    throw CLI::ValidationError("--event", "unknown event kind " + kind);
}

// Splits at the first colon: "2500:key" gives 2500 ms and kind "key"; the digits must fill
// everything before the colon, so "", "25x" and "-1" are rejected.
SimEvent parse_event(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) throw CLI::ValidationError("--event", "expected MS:KIND, got " + text);
    std::int64_t ms = 0;
    const char* first = text.data();
    const char* last = text.data() + colon;
    auto [end, ec] = std::from_chars(first, last, ms);
    if (ec != std::errc() || end != last || ms < 0) throw CLI::ValidationError("--event", "bad time in " + text);
    // Everything after the first colon is the kind, so "1:key:x" fails in parse_kind.
    return {ms, parse_kind(text.substr(colon + 1))};
}

// One side of --screen: the whole text must be a positive number of pixels.
bool parse_pixels(std::string_view text, int& pixels) {
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, pixels);
    // "640" passes; "640px" fails because parsing stops before the end, and "0" fails the positive
    // test.
    return ec == std::errc() && end == last && pixels > 0;
}

// A temporary folder for the settings file, removed at exit.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-trace-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Replays the saver on a virtual clock and prints its trace."};
    std::string screen = "640x480";
    std::string settings_text = "5";
    bool no_settings = false;
    std::int64_t start_ms = 43'200'000;
    double seconds = 60;
    std::vector<std::string> events;
    app.add_option("--screen", screen, "screen size in pixels, WxH");
    auto* settings_opt = app.add_option("--settings", settings_text, "the settings file's text");
    // Giving both --settings and --no-settings is a parse error.
    app.add_flag("--no-settings", no_settings, "no settings file")->excludes(settings_opt);
    app.add_option("--start-ms", start_ms, "start time, milliseconds since midnight")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "virtual seconds to run")->check(CLI::NonNegativeNumber);
    app.add_option("--event", events, "MS:KIND, KIND one of key, click, move, lostfocus, gotfocus");
    CLI11_PARSE(app, argc, argv);

    SimConfig config;
    try {
        // Splits at the first 'x': "800x600" gives 800 and 600, while "800x", "x600" and
        // "800x600x2" fail because one side is empty or not all digits.
        const auto x = screen.find('x');
        if (x == std::string::npos || !parse_pixels(std::string_view(screen).substr(0, x), config.screen_width_px) ||
            !parse_pixels(std::string_view(screen).substr(x + 1), config.screen_height_px))
            throw std::invalid_argument(screen);
        for (const auto& e : events) config.events.push_back(parse_event(e));
    } catch (const CLI::ValidationError& e) {
        std::cerr << "zelvo-trace: " << e.what() << "\n";
        return 2;
    } catch (const std::exception&) {
        std::cerr << "zelvo-trace: bad --screen " << screen << ", expected WxH in pixels\n";
        return 2;
    }
    // Both ends of the run must fit the microsecond clock.
    constexpr std::int64_t kClockLimitUs = std::int64_t{1} << 60;
    // Each end is checked separately against 2^60 µs, so start plus run stays below 2^61 and
    // cannot overflow int64.
    if (!std::isfinite(seconds) || seconds * 1e6 >= static_cast<double>(kClockLimitUs) ||
        start_ms >= kClockLimitUs / 1000) {
        std::cerr << "zelvo-trace: --seconds and --start-ms must be finite and below "
                  << kClockLimitUs / 1000 << " ms\n";
        return 2;
    }
    config.start_us = start_ms * 1000;
    // Fractions of a microsecond are dropped: 0.0000015 seconds runs for 1 µs.
    config.run_us = static_cast<std::int64_t>(std::floor(seconds * 1e6));

    TempFolder folder;
    config.settings_path = folder.path / "zelvo_scr.cnf";
    if (!no_settings) {
        std::ofstream(config.settings_path, std::ios::binary) << settings_text << "\r\n";
    }

    SimPlatform platform(config);
    std::string out;
    try {
        // The window lives inside the try block, so it is destroyed before any handler runs; the
        // handlers use only the platform, which outlives it.
        SaverWindow window(platform);
        // One buffer is reused: cleared, filled with the trace line for this pause, and written
        // straight to stdout.
        window.pause_observer = [&] {
            out.clear();
            append_trace_line(out, platform.elapsed_ms(), window);
            std::fwrite(out.data(), 1, out.size(), stdout);
        };
        startup::prepare_saver(window, platform);
        platform.show_saver_modal(window);
    } catch (const RunTimeUp&) {
        // Running out of virtual time is the normal end: exit 0 after the lines already printed.
        return 0;
    } catch (const ProgramEnded& end) {
        // A non-zero status prints the platform's messages to stderr and exits with that status,
        // without an end line.
        if (end.status != 0) {
            for (const auto& m : platform.messages()) std::cerr << "zelvo-trace: " << m << "\n";
            return end.status;
        }
        // Any cause other than Key or Click is printed as "move".
        const char* kind = end.cause == EndCause::Key ? "key" : end.cause == EndCause::Click ? "click" : "move";
        std::printf("{\"t\":%lld,\"end\":\"%s\"}\n", static_cast<long long>(platform.elapsed_ms()), kind);
        return 0;
    }
    // If the modal loop returns on its own, the program exits 0 with no end line.
    return 0;
}
