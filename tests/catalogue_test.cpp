// The window's definition and the picture holders built from it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/saver_window.h"
#include "simulation/sim_platform.h"
#include "sprites/catalogue.h"
#include "tests/support/sim_run.h"

namespace zelvo {
namespace {

// One expected frame set or single picture. `count` is 0 for a single picture, which is then named
// without an index; `width` and `height` are in pixels, and `bits` is the colour depth.
struct SetCase {
    const char* name;
    int count;
    int width, height, bits;
};

// Every frame set and single picture (count 0) with its picture size and depth.
const SetCase kSets[] = {
    {"Image11", 5, 373, 101, 24},     {"Image10", 5, 373, 101, 24},
    {"fennet_run_fast", 0, 37, 32, 24}, {"fennet_walk", 8, 43, 32, 24},
    {"fennet_run", 4, 37, 32, 24},    {"little_grum", 3, 24, 22, 24},
    {"little_zel", 3, 24, 23, 24},    {"zelvo_left", 9, 49, 47, 24},
    {"quenna_left", 4, 49, 47, 24},   {"vorn_jet", 3, 49, 53, 8},
    {"quenna_catch", 3, 46, 38, 8},   {"quenna_dorrin", 4, 46, 36, 8},
    {"vornhix_left", 7, 157, 137, 24}, {"floating_island", 0, 213, 109, 24},
    {"fennet_wait", 18, 49, 40, 24},  {"trademark_logo", 0, 84, 29, 8},
    {"Vornhix_1", 3, 157, 137, 24},   {"Image9", 5, 55, 53, 4},
    {"Image8", 5, 55, 53, 4},         {"Image7", 7, 55, 53, 4},
    {"Image6", 4, 55, 53, 4},         {"Image5", 0, 55, 53, 4},
    {"zelvo_turn", 12, 55, 53, 4},    {"Image4", 0, 32, 32, 1},
    {"Zelvo_blow", 7, 55, 53, 4},     {"Zelvo_gold", 5, 55, 53, 4},
    {"Image3", 11, 55, 53, 4},        {"Image1", 0, 400, 272, 24},
    {"Image2", 4, 40, 53, 4},         {"fennet_fly", 3, 69, 73, 24},
    {"grumbolt_run", 5, 32, 35, 24},  {"grumbolt_walk", 9, 40, 37, 24},
};

// Walks the whole definition once, tallying records by name and by depth. Only records named in
// kSets get the per-picture checks. Where a picture isn't stretched, its holder measures 15 units
// per pixel: fennet_walk's 43 by 32 pixels give 645 by 480.
TEST(Catalogue, EveryRecordHasItsSizeDepthAndDesignState) {
    std::map<std::string, int> counts;
    std::map<int, int> by_depth;
    for (const auto& r : saver_definition()) {
        ++counts[std::string(r.name)];
        if (r.kind != HolderKind::Label) ++by_depth[r.bits];
        // The display slots are not in kSets; the next test checks them one by one.
        if (r.name == "imgSaver") continue;
        if (r.kind == HolderKind::Label) continue;
        const SetCase* c = nullptr;
        for (const auto& s : kSets)
            if (r.name == s.name) c = &s;
        ASSERT_NE(c, nullptr) << r.label();
        EXPECT_EQ(r.pixel_width, c->width) << r.label();
        EXPECT_EQ(r.pixel_height, c->height) << r.label();
        EXPECT_EQ(r.bits, c->bits) << r.label();
        EXPECT_EQ(r.is_single(), c->count == 0) << r.label();
        EXPECT_EQ(r.stretch, r.name == "vornhix_left") << r.label();
        if (!r.stretch) {
            EXPECT_EQ(r.width, r.pixel_width * 15.0f) << r.label();
            EXPECT_EQ(r.height, r.pixel_height * 15.0f) << r.label();
        }
        EXPECT_EQ(r.visible, r.name == "Image4") << r.label();
    }
    // A single picture counts as one record, and a frame set counts once per frame. The sets add
    // up to 162, and with the 10 display slots that makes the 172 pictures.
    for (const auto& s : kSets) EXPECT_EQ(counts[s.name], s.count == 0 ? 1 : s.count) << s.name;
    EXPECT_EQ(counts["imgSaver"], 10);
    EXPECT_EQ(counts["Credits_1"], 1);
    EXPECT_EQ(saver_definition().size(), 173u);   // 172 pictures and the label
    // 89 records from the 24-bit sets, plus imgSaver(1) to (8), make 97. The 4-bit sets give 61,
    // so the two remaining slots bring the total to 63.
    EXPECT_EQ(by_depth[24], 97);
    EXPECT_EQ(by_depth[4], 63);
    EXPECT_EQ(by_depth[8], 11);
    EXPECT_EQ(by_depth[1], 1);
}

// Design-time geometry in twips-like units. The slots 1 to 8 are square at 795, while slots 0 and
// 9 are 825 wide. The stretched pod's 1185 by 1035 is not its pictures' 157 by 137 pixels times
// 15. Image1 is exactly 400 by 272 pixels times 15.
TEST(Catalogue, DisplaySlotsAndPropsInTheirDesignState) {
    std::map<std::string, HolderRecord> by_label;
    for (const auto& r : saver_definition()) by_label.emplace(r.label(), r);
    const auto& main = by_label.at("imgSaver(0)");
    EXPECT_EQ(main.width, 825);
    EXPECT_EQ(main.height, 795);
    EXPECT_EQ(main.bits, 4);
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.left, 4080);
    EXPECT_EQ(main.top, 1920);
    const auto& second = by_label.at("imgSaver(9)");
    EXPECT_EQ(second.width, 825);
    EXPECT_FALSE(second.visible);
    EXPECT_EQ(second.left, 1200);
    for (int i = 1; i <= 8; ++i) {
        const auto& r = by_label.at("imgSaver(" + std::to_string(i) + ")");
        EXPECT_EQ(r.width, 795);
        EXPECT_EQ(r.height, 795);
        EXPECT_EQ(r.bits, 24);
        EXPECT_FALSE(r.visible);
    }
    const auto& pod = by_label.at("vornhix_left(0)");
    EXPECT_EQ(pod.width, 1185);
    EXPECT_EQ(pod.height, 1035);
    // The label has no index, so its label() is its bare name.
    const auto& caption = by_label.at("Credits_1");
    EXPECT_EQ(caption.kind, HolderKind::Label);
    EXPECT_EQ(caption.width, 7815);
    EXPECT_EQ(caption.height, 495);
    EXPECT_EQ(caption.left, 120);
    EXPECT_EQ(caption.top, 2160);
    EXPECT_EQ(by_label.at("Image1").width, 6000);
    EXPECT_EQ(by_label.at("Image1").height, 4080);
}

// Records come in the definition's stacking order. Of the listed holders, none is out of order,
// and no other holder has can_show set.
TEST(Catalogue, HoldersThatCanBeSeenLieInTheirStackingOrder) {
    const std::vector<std::string> expected = {
        "imgSaver(9)", "quenna_catch(0)", "floating_island", "vornhix_left(0)",
        "Credits_1", "trademark_logo", "Vornhix_1(0)", "Image4", "Image1",
        "imgSaver(0)", "fennet_fly(0)", "grumbolt_walk(0)"};
    const std::set<std::string> drawable(expected.begin(), expected.end());
    std::vector<std::string> order, flagged;
    for (const auto& r : saver_definition()) {
        if (drawable.count(r.label())) order.push_back(r.label());
        if (r.can_show) flagged.push_back(r.label());
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(flagged, expected);   // and exactly these are marked as able to show
}

class HolderRules : public ::testing::Test {
protected:
    SimRig rig;
    // Declared after `rig`, so `rig` is built first and its window exists by the time this
    // reference binds.
    SaverWindow& w = *rig.window;
};

// Labels carry no picture. Every other holder owns its picture by label and takes its size from
// that picture unless it stretches.
TEST_F(HolderRules, LoadedHoldersMeasureTheirPicturesAndOwnThem) {
    for (const auto& h : w.holders().in_stacking_order()) {
        if (h->kind() == HolderKind::Label) {
            EXPECT_EQ(h->picture(), nullptr);
            continue;
        }
        ASSERT_NE(h->picture(), nullptr) << h->label();
        EXPECT_EQ(h->picture()->owner, h->label());
        if (!h->stretches()) {
            EXPECT_EQ(h->width, h->picture()->width * 15.0f) << h->label();
            EXPECT_EQ(h->height, h->picture()->height * 15.0f) << h->label();
        }
    }
}

// shows() tells pictures apart by identity, not by pixels, so matching rgb data does not make two
// holders show the same picture.
TEST_F(HolderRules, EqualPixelsAreStillDifferentPictures) {
    // Image3(1), (3) and (4) look alike; only (4) is (4).
    EXPECT_EQ(w.hero_idle(1).picture()->rgb, w.hero_idle(4).picture()->rgb);
    EXPECT_EQ(w.hero_idle(3).picture()->rgb, w.hero_idle(4).picture()->rgb);
    EXPECT_EQ(w.fox_yawn(0).picture()->rgb, w.fox_yawn(17).picture()->rgb);
    EXPECT_EQ(w.main_sprite().picture()->rgb, w.second_sprite().picture()->rgb);
    Holder& main = w.main_sprite();
    main.show_picture_of(w.hero_idle(1));
    EXPECT_FALSE(main.shows(w.hero_idle(4)));
    main.show_picture_of(w.hero_idle(4));
    EXPECT_TRUE(main.shows(w.hero_idle(4)));
    EXPECT_FALSE(main.shows(w.hero_idle(1)));
}

// Showing a picture resizes the holder at once and leaves left and top untouched. 5595 by 1515 is
// 373 by 101 pixels times 15.
TEST_F(HolderRules, AHolderTakesThePictureSizeAtOnceAndKeepsItsCorner) {
    Holder& main = w.main_sprite();
    main.left = 100;
    main.top = 200;
    main.show_picture_of(w.plane_left(1));
    EXPECT_EQ(main.width, 5595);
    EXPECT_EQ(main.height, 1515);
    EXPECT_EQ(main.left, 100);
    EXPECT_EQ(main.top, 200);
    EXPECT_EQ(main.picture(), w.plane_left(1).picture());   // shared, not copied

    // A hidden holder resizes too: 2355 by 2055 is 157 by 137 pixels times 15.
    Holder& second = w.second_sprite();
    ASSERT_FALSE(second.visible);
    second.show_picture_of(w.pod_right(1));
    EXPECT_EQ(second.width, 2355);
    EXPECT_EQ(second.height, 2055);
}

// A stretching holder keeps its current size whichever picture it shows, whether that size is the
// design's or one set by hand.
TEST_F(HolderRules, TheStretchedPodKeepsItsSize) {
    Holder& pod = w.pod_left(0);
    pod.show_picture_of(w.pod_right(2));
    EXPECT_EQ(pod.width, 1185);
    EXPECT_EQ(pod.height, 1035);
    pod.width = 2355;
    pod.height = 2055;
    pod.show_picture_of(w.pod_left(3));
    EXPECT_EQ(pod.width, 2355);
    EXPECT_EQ(pod.height, 2055);
}

}  // namespace
}  // namespace zelvo
