#include "sprites/catalogue.h"

#include <stdexcept>

namespace zelvo {

namespace {

struct SetSpec {
    std::string_view name;
    int count;              // 0 for a single picture
    int pixel_width, pixel_height, bits;
    std::string_view pattern;
    float left, top;        // design position of element 0
    float width, height;    // design size in twips, 0 = pixels x 15
    bool stretch;
    HolderKind kind = HolderKind::Picture;
};

// Frame sets and single pictures, in the order in which they first occur in
// the window's definition.
const SetSpec kSets[] = {
    {"Image11", 5, 373, 101, 24, "ABCDC", 4560, 2400, 0, 0, false},
    {"Image10", 5, 373, 101, 24, "ABCBA", 4080, 2160, 0, 0, false},
    {"fennet_run_fast", 0, 37, 32, 24, "A", 1080, 4680, 0, 0, false},
    {"fennet_walk", 8, 43, 32, 24, "AABCDEFG", 1080, 3840, 0, 0, false},
    {"fennet_run", 4, 37, 32, 24, "ABCA", 600, 840, 0, 0, false},
    {"little_grum", 3, 24, 22, 24, "ABA", 2880, 240, 0, 0, false},
    {"little_zel", 3, 24, 23, 24, "ABA", 2280, 240, 0, 0, false},
    {"zelvo_left", 9, 49, 47, 24, "AABCDEFGA", 1680, 1080, 0, 0, false},
    {"quenna_left", 4, 49, 47, 24, "AABC", 2520, 1080, 0, 0, false},
    {"imgSaver", 10, 53, 53, 24, "ABCDEFGHIA", 4080, 1920, 0, 0, false},
    {"vorn_jet", 3, 49, 53, 8, "AAB", 5160, 1800, 0, 0, false},
    {"quenna_catch", 3, 46, 38, 8, "ABA", 7920, 1440, 0, 0, false},
    {"quenna_dorrin", 4, 46, 36, 8, "ABCA", 3720, 4320, 0, 0, false},
    {"vornhix_left", 7, 157, 137, 24, "ABACCCC", 7200, 5280, 1185, 1035, true},
    {"floating_island", 0, 213, 109, 24, "A", 6840, 3120, 0, 0, false},
    {"fennet_wait", 18, 49, 40, 24, "ABBBCDEFGHHGFFEDDA", 8040, 4920, 0, 0, false},
    {"Credits_1", 0, 0, 0, 0, "A", 120, 2160, 7815, 495, false, HolderKind::Label},
    {"trademark_logo", 0, 84, 29, 8, "A", 3600, 3120, 0, 0, false},
    {"Vornhix_1", 3, 157, 137, 24, "ABA", 8400, 5880, 0, 0, false},
    {"Image9", 5, 55, 53, 4, "AABCD", 480, 2760, 0, 0, false},
    {"Image8", 5, 55, 53, 4, "AABCD", 1800, 3120, 0, 0, false},
    {"Image7", 7, 55, 53, 4, "AABCDEF", 3240, 5280, 0, 0, false},
    {"Image6", 4, 55, 53, 4, "AABC", 6000, 2520, 0, 0, false},
    {"Image5", 0, 55, 53, 4, "A", 6000, 1800, 0, 0, false},
    {"zelvo_turn", 12, 55, 53, 4, "ABCDEFGHIJKL", 3480, 120, 0, 0, false},
    {"Image4", 0, 32, 32, 1, "A", 3600, 3000, 0, 0, false, HolderKind::Cursor},
    {"Zelvo_blow", 7, 55, 53, 4, "ABCDBCA", 2040, 5520, 0, 0, false},
    {"Zelvo_gold", 5, 55, 53, 4, "ABCDA", 360, 6120, 0, 0, false},
    {"Image3", 11, 55, 53, 4, "ABABBACDEFG", 240, 3720, 0, 0, false},
    {"Image1", 0, 400, 272, 24, "A", 6120, 480, 0, 0, false},
    {"Image2", 4, 40, 53, 4, "ABCB", 5520, 3840, 0, 0, false},
    {"fennet_fly", 3, 69, 73, 24, "ABC", 0, 1200, 0, 0, false},
    {"grumbolt_run", 5, 32, 35, 24, "ABCDA", 4320, 6240, 0, 0, false},
    {"grumbolt_walk", 9, 40, 37, 24, "ABCDEFGHA", 5880, 6240, 0, 0, false},
};

// The holders that the player ever shows (index -1 for a single picture or
// the label): the display slots, the elements it places on the screen itself
// -- the hug, both pods, the flying fox and the walking echidna of the
// introduction's row -- and the single props. The pointer image is shown too,
// though it draws nothing.
struct Element {
    std::string_view name;
    int index;
};
const Element kEverShown[] = {
    {"imgSaver", 0},        {"imgSaver", 9},        {"quenna_catch", 0},   {"vornhix_left", 0},
    {"Vornhix_1", 0},       {"fennet_fly", 0},      {"grumbolt_walk", 0},  {"floating_island", -1},
    {"Image1", -1},         {"trademark_logo", -1}, {"Credits_1", -1},     {"Image4", -1},
};

bool ever_shown(std::string_view name, int index) {
    for (const auto& e : kEverShown)
        if (e.name == name && e.index == index) return true;
    return false;
}

const SetSpec& spec_of(std::string_view name) {
    for (const auto& s : kSets)
        if (s.name == name) return s;
    throw std::logic_error("unknown holder " + std::string(name));
}

HolderRecord record_of(const SetSpec& s, int index) {
    HolderRecord r{};
    r.name = s.name;
    r.index = s.count == 0 ? -1 : index;
    r.kind = s.kind;
    r.pixel_width = s.pixel_width;
    r.pixel_height = s.pixel_height;
    r.bits = s.bits;
    r.pattern = s.pattern[static_cast<std::size_t>(index < 0 ? 0 : index)];
    r.left = s.left;
    r.top = s.top;
    r.stretch = s.stretch;
    r.visible = false;
    r.can_show = ever_shown(r.name, r.index);
    if (s.name == "imgSaver") {
        // Elements 0 and 9 are the display slots with the 55 x 53 hero; 1 to 8
        // are the 53 x 53 frames of his run.
        if (index == 0 || index == 9) {
            r.pixel_width = 55;
            r.bits = 4;
        }
        if (index == 0) r.visible = true;
        if (index >= 1 && index <= 8) { r.left = 120; r.top = 0; }
        if (index == 9) { r.left = 1200; r.top = 0; }
    }
    if (s.kind == HolderKind::Cursor) r.visible = true;
    r.width = s.width > 0 ? s.width : r.pixel_width * kTwipsPerPixel;
    r.height = s.height > 0 ? s.height : r.pixel_height * kTwipsPerPixel;
    return r;
}

struct Run {
    std::string_view name;
    int first, last;  // element range; -1, -1 for a single picture
};

// The window's definition order, lowest first. It also orders the holders
// that can show, which the screen draws in this order where they overlap.
const Run kOrder[] = {
    {"Image11", 0, 4},       {"Image10", 0, 4},        {"fennet_run_fast", -1, -1},
    {"fennet_walk", 0, 7},   {"fennet_run", 0, 3},     {"little_grum", 0, 2},
    {"little_zel", 0, 2},    {"zelvo_left", 0, 8},     {"quenna_left", 0, 3},
    {"imgSaver", 9, 9},      {"imgSaver", 1, 8},       {"vorn_jet", 0, 2},
    {"quenna_catch", 0, 2},  {"quenna_dorrin", 0, 3},  {"vornhix_left", 1, 6},
    {"floating_island", -1, -1}, {"vornhix_left", 0, 0}, {"fennet_wait", 0, 17},
    {"Credits_1", -1, -1},   {"trademark_logo", -1, -1}, {"Vornhix_1", 0, 2},
    {"Image9", 0, 4},        {"Image8", 0, 4},         {"Image7", 0, 6},
    {"Image6", 0, 3},        {"Image5", -1, -1},       {"zelvo_turn", 0, 11},
    {"Image4", -1, -1},      {"Zelvo_blow", 0, 6},     {"Zelvo_gold", 0, 4},
    {"Image3", 0, 10},       {"Image1", -1, -1},       {"Image2", 0, 3},
    {"imgSaver", 0, 0},      {"fennet_fly", 0, 2},     {"grumbolt_run", 0, 4},
    {"grumbolt_walk", 0, 8},
};

std::vector<HolderRecord> build_definition() {
    std::vector<HolderRecord> out;
    for (const auto& run : kOrder) {
        const SetSpec& s = spec_of(run.name);
        if (run.first < 0) {
            out.push_back(record_of(s, -1));
            continue;
        }
        for (int i = run.first; i <= run.last; ++i) out.push_back(record_of(s, i));
    }
    return out;
}

}  // namespace

std::string HolderRecord::label() const {
    std::string s(name);
    if (index >= 0) s += "(" + std::to_string(index) + ")";
    return s;
}

std::string HolderRecord::asset_file() const {
    if (kind == HolderKind::Label) return {};
    std::string s(name);
    if (index >= 0) s += "_" + std::to_string(index);
    return s + ".bmp";
}

const std::vector<HolderRecord>& saver_definition() {
    static const std::vector<HolderRecord> definition = build_definition();
    return definition;
}

std::vector<SetSummary> saver_sets() {
    std::vector<SetSummary> out;
    for (const auto& s : kSets) out.push_back({s.name, s.count == 0 ? 1 : s.count, s.count == 0});
    return out;
}

}  // namespace zelvo
