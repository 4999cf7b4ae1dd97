// Runs the saver on the simulated platform and prints, as JSON Lines, the
// state of the window each time a pause of the sequence player returns.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <signal.h>
#include <unistd.h>

#include "engine/saver_window.h"
#include "engine/settings.h"
#include "engine/startup.h"
#include "simulation/sim_platform.h"
#include "tools/trace/trace_format.h"

using namespace zelvo;

namespace {

SimEventKind parse_kind(const std::string& kind) {
    if (kind == "key") return SimEventKind::Key;
    if (kind == "click") return SimEventKind::Click;
    if (kind == "move") return SimEventKind::Move;
    if (kind == "lostfocus") return SimEventKind::LostFocus;
    if (kind == "gotfocus") return SimEventKind::GotFocus;
    throw CLI::ValidationError("--event", "unknown event kind " + kind);
}

// Both ends of the run, and every event, must fit the microsecond clock.
constexpr std::int64_t kClockLimitUs = std::int64_t{1} << 60;
constexpr std::int64_t kClockLimitMs = kClockLimitUs / 1000;
constexpr int kFractionDigits = 6;   // the clock's microseconds
// Beyond this many places a decimal shift leaves nothing or overflows anyway.
constexpr int kMaxDecimalShift = 40;

// A time in milliseconds: plain decimal digits, the whole text, no sign. The
// option library would read "010" as octal and take "0x10" or "+5"; a time
// written by hand means none of those.
std::optional<std::int64_t> parse_milliseconds(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int64_t ms = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, ms);
    if (ec != std::errc() || end != last) return std::nullopt;
    return ms;
}

SimEvent parse_event(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) throw CLI::ValidationError("--event", "expected MS:KIND, got " + text);
    const std::optional<std::int64_t> parsed = parse_milliseconds(std::string_view(text).substr(0, colon));
    if (!parsed) throw CLI::ValidationError("--event", "bad time in " + text);
    const std::int64_t ms = *parsed;
    if (ms >= kClockLimitMs)
        throw CLI::ValidationError("--event", "time must be below " + std::to_string(kClockLimitMs) + " ms in " + text);
    return {ms, parse_kind(text.substr(colon + 1))};
}

// One side of --screen: the whole text must be a positive number of pixels.
bool parse_pixels(std::string_view text, int& pixels) {
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, pixels);
    return ec == std::errc() && end == last && pixels > 0;
}

// A length of time in seconds as whole microseconds, rounded down: digits
// with an optional fraction and an optional exponent ("0.253001", "60",
// "2.5e1"), read as the exact decimal it is, so that no conversion through
// binary loses a microsecond. Empty when the text is no such number or the
// time reaches the clock's limit.
std::optional<std::int64_t> parse_microseconds(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::string digits;          // the mantissa's digits, the point left out
    std::int64_t scale = kFractionDigits;   // where the point goes, counted from the right
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits += text[i];
    const std::size_t whole_digits = digits.size();
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits += text[i];
    if (digits.empty()) return std::nullopt;
    scale -= static_cast<std::int64_t>(digits.size() - whole_digits);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::string_view exponent_text = text.substr(i + 1);
        if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
        int exponent = 0;
        const char* last = exponent_text.data() + exponent_text.size();
        const auto [end, ec] = std::from_chars(exponent_text.data(), last, exponent);
        // An exponent beyond any clock is too large, or rounds down to zero.
        if (ec == std::errc::result_out_of_range && end == last)
            exponent = exponent_text.front() == '-' ? -kMaxDecimalShift : kMaxDecimalShift;
        else if (ec != std::errc() || end != last)
            return std::nullopt;
        scale += std::clamp(exponent, -kMaxDecimalShift, kMaxDecimalShift);
        i = text.size();
    }
    if (i != text.size()) return std::nullopt;
    // Digits that the clock cannot show are dropped: rounding down.
    if (scale < 0) digits.resize(digits.size() - std::min<std::size_t>(digits.size(), static_cast<std::size_t>(-scale)));
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, first);
    if (digits.empty()) return 0;
    if (scale > 0) digits.append(static_cast<std::size_t>(scale), '0');
    std::int64_t us = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), us);
    if (ec != std::errc() || us >= kClockLimitUs) return std::nullopt;
    return us;
}

// Signals that can be caught wait while this lives, and take effect after.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// A temporary folder, removed with the object.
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
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// The settings file's first item, or the reason it could not be read.
struct SettingsRead {
    settings::Item item;
    std::optional<std::string> error;
};

// Reads the settings file as the saver would, from a real file holding
// `text` (none: no file), in a folder that is gone again before this
// returns. The run that follows prints for as long as it is asked to, and
// whatever ends it then (a signal, a reader that goes away) finds nothing
// left to remove; no signal that can be caught ends it in between.
SettingsRead read_settings_once(const std::optional<std::string>& text) {
    const SignalsHeld held;
    const TempFolder folder;
    const std::filesystem::path path = folder.path / "zelvo_scr.cnf";
    if (text) std::ofstream(path, std::ios::binary) << *text << "\r\n";
    try {
        return {settings::read_first_item(path), std::nullopt};
    } catch (const settings::Error& e) {
        return {{}, e.what()};
    }
}

// The simulated platform, handing the player what was read at the start.
class TracePlatform : public SimPlatform {
public:
    TracePlatform(SimConfig config, SettingsRead settings)
        : SimPlatform(std::move(config)), settings_(std::move(settings)) {}
    settings::Item read_settings() override {
        if (settings_.error) throw settings::Error(*settings_.error);
        return settings_.item;
    }

private:
    SettingsRead settings_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Replays the saver on a virtual clock and prints its trace."};
    std::string screen = "640x480";
    std::string settings_text = "5";
    bool no_settings = false;
    std::string start_ms_text = "43200000";
    std::string seconds = "60";
    std::vector<std::string> events;
    app.add_option("--screen", screen, "screen size in pixels, WxH");
    auto* settings_opt = app.add_option("--settings", settings_text, "the settings file's text");
    app.add_flag("--no-settings", no_settings, "no settings file")->excludes(settings_opt);
    app.add_option("--start-ms", start_ms_text, "start time, milliseconds since midnight");
    app.add_option("--seconds", seconds, "virtual seconds to run, read to the microsecond (rounded down)");
    app.add_option("--event", events, "MS:KIND, KIND one of key, click, move, lostfocus, gotfocus");
    CLI11_PARSE(app, argc, argv);

    SimConfig config;
    try {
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
    const std::optional<std::int64_t> run_us = parse_microseconds(seconds);
    const std::optional<std::int64_t> start_ms = parse_milliseconds(start_ms_text);
    if (!run_us || !start_ms || *start_ms >= kClockLimitMs) {
        std::cerr << "zelvo-trace: --seconds and --start-ms must be non-negative decimal numbers below "
                  << kClockLimitMs << " ms\n";
        return 2;
    }
    config.start_us = *start_ms * 1000;
    config.run_us = *run_us;

    TracePlatform platform(std::move(config),
                           read_settings_once(no_settings ? std::nullopt : std::optional<std::string>(settings_text)));
    std::string out;
    try {
        SaverWindow window(platform);
        window.pause_observer = [&] {
            out.clear();
            append_trace_line(out, platform.elapsed_ms(), window);
            std::fwrite(out.data(), 1, out.size(), stdout);
        };
        startup::prepare_saver(window, platform);
        platform.show_saver_modal(window);
    } catch (const RunTimeUp&) {
        return 0;
    } catch (const ProgramEnded& end) {
        if (end.status != 0) {
            for (const auto& m : platform.messages()) std::cerr << "zelvo-trace: " << m << "\n";
            return end.status;
        }
        const char* kind = end.cause == EndCause::Key ? "key" : end.cause == EndCause::Click ? "click" : "move";
        std::printf("{\"t\":%lld,\"end\":\"%s\"}\n", static_cast<long long>(platform.elapsed_ms()), kind);
        return 0;
    }
    return 0;
}
