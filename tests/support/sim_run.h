// Runs the real engine on the simulated platform for a test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/saver_window.h"
#include "simulation/sim_platform.h"

namespace zelvo {

// The state of one visible holder at a pause, as the trace shows it.
struct Shown {
    std::string name;
    int index;        // -1 for a single picture or the label
    float left, top, width, height;
    std::string picture;   // owner of the picture on show, "" for the label
};

// The window at the moment a pause of the player returned.
struct Snapshot {
    std::int64_t t;   // ms since the start
    int scene, f1, f2, pc, md, sd, lp, pt;
    std::string cc;
    std::vector<Shown> show;
    const Shown* find(const std::string& name, int index = -1) const;
    const Shown& main() const;   // imgSaver(0)
};

Snapshot snapshot_of(const SaverWindow& window, std::int64_t t);

struct SimRunOptions {
    int width_px = 640;
    int height_px = 480;
    std::optional<std::string> settings = "5";   // none: no settings file
    double seconds = 60;
    std::int64_t start_ms = 43'200'000;
    std::vector<SimEvent> events = {};
    bool record = true;   // keep every snapshot
    // Called at every pause; may throw to stop the run early.
    std::function<void(const SaverWindow&, std::int64_t t)> on_pause = {};
};

// A whole saver run: "/s" start-up, then the player until the program ends or the time is up.
struct SimRun {
    explicit SimRun(SimRunOptions options);
    ~SimRun();

    std::vector<Snapshot> snapshots;
    std::optional<ProgramEnded> ended;   // set when the program ended itself
    bool time_up = false;
    std::unique_ptr<SimPlatform> platform;
    std::unique_ptr<SaverWindow> window;
    std::string folder;   // temporary folder of the settings file
};

// Thrown by an on_pause callback to stop a run early.
struct StopRun {};

// A loaded saver window on the simulated platform, events attached, nothing
// running: for driving single blocks through PlayerProbe.
struct SimRig {
    explicit SimRig(int width_px = 640, int height_px = 480,
                    std::optional<std::string> settings = "5",
                    std::optional<std::int64_t> run_us = std::nullopt);
    ~SimRig();

    std::string folder;
    std::unique_ptr<SimPlatform> platform;
    std::unique_ptr<SaverWindow> window;
};

}  // namespace zelvo
