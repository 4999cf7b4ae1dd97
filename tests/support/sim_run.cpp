/*
 * Builds the two test harnesses: SimRig and SimRun each create a temporary folder, write the
 * settings file there, then create a SimPlatform and a SaverWindow bound to it. SimRig only
 * attaches the window to the platform. SimRun also performs the saver start-up and plays modally,
 * turning each pause into a Snapshot through the window's pause observer. How a run stopped is
 * kept as time_up, the ProgramEnded value, or neither for StopRun. Each destructor removes its
 * folder.
 */
#include "tests/support/sim_run.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/startup.h"
#include "tools/trace/trace_format.h"

namespace zelvo {

// Linear search in stacking order, so the first holder matching both name and index wins; null
// when none is shown.
const Shown* Snapshot::find(const std::string& name, int index) const {
    for (const auto& s : show)
        if (s.name == name && s.index == index) return &s;
    return nullptr;
}

// The main sprite is imgSaver at index 0; a logic_error makes a test fail loudly instead of
// dereferencing null.
const Shown& Snapshot::main() const {
    const Shown* s = find("imgSaver", 0);
    if (!s) throw std::logic_error("main sprite not visible");
    return *s;
}

Snapshot snapshot_of(const SaverWindow& w, std::int64_t t) {
    // Positional aggregate initialisation: frame_no, frame_no2, pass_count, main_dir, second_dir,
    // little_pick, pass_target and chase_char fill f1, f2, pc, md, sd, lp, pt and cc in that
    // order, so reordering Snapshot's fields would silently mismatch them.
    Snapshot s{t, w.scene, w.frame_no, w.frame_no2, w.pass_count, w.main_dir, w.second_dir,
               w.little_pick, w.pass_target, w.chase_char, {}};
    for (const auto& h : w.holders().in_stacking_order()) {
        // Holders the trace leaves out are skipped as well, so a snapshot lists exactly what a
        // trace line would.
        if (!shown_in_trace(*h)) continue;
        s.show.push_back({h->name(), h->index(), h->left, h->top, h->width, h->height,
                          h->picture() ? h->picture()->owner : std::string()});
    }
    return s;
}

namespace {

std::string make_temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvo-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so afterwards pattern holds the folder's real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

void write_settings(const std::filesystem::path& path, const std::optional<std::string>& text) {
    // No text means no settings file at all; otherwise the text plus CRLF, in binary mode so the
    // line end is written unchanged.
    if (text) std::ofstream(path, std::ios::binary) << *text << "\r\n";
}

}  // namespace

SimRig::SimRig(int width_px, int height_px, std::optional<std::string> settings,
               std::optional<std::int64_t> run_us)
    : folder(make_temp_folder()) {
    SimConfig config;
    config.run_us = run_us;
    config.screen_width_px = width_px;
    config.screen_height_px = height_px;
    config.settings_path = std::filesystem::path(folder) / "zelvo_scr.cnf";
    write_settings(config.settings_path, settings);
    platform = std::make_unique<SimPlatform>(config);
    // The platform must exist before the window that takes it by reference.
    window = std::make_unique<SaverWindow>(*platform);
    platform->attach(*window);
}

SimRig::~SimRig() {
    std::error_code ec;
    // The error code keeps the destructor from throwing when the folder cannot be removed.
    std::filesystem::remove_all(folder, ec);
}

SimRun::SimRun(SimRunOptions options) {
    folder = make_temp_folder();

    SimConfig config;
    config.screen_width_px = options.width_px;
    config.screen_height_px = options.height_px;
    config.start_us = options.start_ms * 1000;
    config.run_us = static_cast<std::int64_t>(options.seconds * 1e6);
    config.events = options.events;
    config.settings_path = std::filesystem::path(folder) / "zelvo_scr.cnf";
    write_settings(config.settings_path, options.settings);

    platform = std::make_unique<SimPlatform>(config);
    window = std::make_unique<SaverWindow>(*platform);
    // options is a by-value parameter that lives only until the constructor returns, so the
    // observer capturing it by reference is cleared below before then.
    window->pause_observer = [this, &options] {
        const std::int64_t t = platform->elapsed_ms();
        if (options.record) snapshots.push_back(snapshot_of(*window, t));
        if (options.on_pause) options.on_pause(*window, t);
    };
    try {
        startup::prepare_saver(*window, *platform);
        platform->show_saver_modal(*window);
    } catch (const RunTimeUp&) {
        time_up = true;
    } catch (const ProgramEnded& e) {
        ended = e;
    } catch (const StopRun&) {
    }
    window->pause_observer = nullptr;
}

SimRun::~SimRun() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace zelvo
