// The message box's own layout: how its text wraps, how large it gets, and
// that it stands centred over what it belongs to and wholly on the screen,
// with its button reachable, whatever the text and the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_rules/message_box_layout.h"

namespace {

using zelvo::Area;
using zelvo::lay_out_message;
using zelvo::message_box_room;
using zelvo::wrap_lines;

// A font of fixed pitch: every character (not byte) 6 pixels wide.
constexpr int kPitch = 6;
// Each wrapped line is one kLineHeight tall, so a text of n lines is expected to be n * 13 pixels
// high.
constexpr int kLineHeight = 13;
// Width at the fixed pitch, counting UTF-8 characters: a byte of the form 10xxxxxx continues a
// character and is skipped, so the two-byte "é" measures 6 pixels, not 12.
int fixed_width(std::string_view text) {
    int characters = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters * kPitch;
}

// True when inner lies wholly within outer, edges included, so a rectangle counts as inside
// itself.
bool inside(const Area& inner, const Area& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The window's own rectangle, to compare its parts with.
Area own(const Area& window) { return {0, 0, window.w, window.h}; }

// One wrapping case: the text, the line width in pixels and the lines expected.
struct WrapCase {
    const char* label;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

// At 6 pixels a character, width 60 holds 10 characters, so the path with no space in it breaks
// every 10 characters; width 24 holds 4 of the two-byte "é"; width 3 holds none, yet each
// character still gets a line of its own.
TEST(MessageBoxLayout, WrapsAtSpacesInsideLongWordsAndAtLineBreaks) {
    const WrapCase cases[] = {
        {"fits", "short text", 60, {"short text"}},
        {"breaks at the space that fits", "one two three four", 60, {"one two", "three four"}},
        {"runs of spaces collapse", "one   two", 60, {"one two"}},
        {"a word wider than a line", "/home/someone/.config/zelvo_scr.cnf", 60,
         {"/home/some", "one/.confi", "g/zelvo_sc", "r.cnf"}},
        {"a long word after a short one", "at /abcdefghijklmnop", 60, {"at", "/abcdefghi", "jklmnop"}},
        {"line breaks of the text stay", "first\n\nsecond", 60, {"first", "", "second"}},
        {"characters are never split", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 24,
         {"\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9"}},
        {"a character wider than a line still goes", "abc", 3, {"a", "b", "c"}},
    };
    // The label names the failing case, since the loop runs every case.
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrap_lines(c.text, c.width, fixed_width), c.lines) << c.label;
}

// The owner's centre is 182 + 156 = 338 across and 179 + 122 = 301 down; integer halving of either
// width can move a centre by one, hence the tolerance of 1.
TEST(MessageBoxLayout, AShortMessageIsCentredOverItsOwnerWithTheButtonBelowTheText) {
    const Area screen{0, 0, 1024, 768};
    const Area dialog{182, 179, 313, 244};
    const auto layout = lay_out_message("Done.", fixed_width, kLineHeight, dialog, screen);
    ASSERT_EQ(layout.lines, std::vector<std::string>{"Done."});
    const Area& w = layout.window;
    EXPECT_LE(std::abs((w.x + w.w / 2) - (dialog.x + dialog.w / 2)), 1);
    EXPECT_LE(std::abs((w.y + w.h / 2) - (dialog.y + dialog.h / 2)), 1);
    EXPECT_TRUE(inside(layout.text, own(w)));
    EXPECT_TRUE(inside(layout.button, own(w)));
    // The button starts no higher than the bottom edge of the text.
    EXPECT_GE(layout.button.y, layout.text.y + layout.text.h);
    EXPECT_EQ(layout.text.h, kLineHeight);
    // Text and button share one centre line.
    EXPECT_LE(std::abs((layout.text.x + layout.text.w / 2) - (layout.button.x + layout.button.w / 2)), 1);
}

// One placement case: a text, and the owner and screen rectangles to place its box over.
struct PlaceCase {
    const char* label;
    std::string text;
    Area owner;
    Area screen;
};

// A sentence of the length of the download box, and an error naming a long path.
const std::string kSentence =
    "You can download this screen saver from http://zelvo.example.org/saver/ or from http://www.example.net/zelvo/.";
// The 200 x's make one word of over 1200 pixels, which has to be split to fit any of the screens
// below.
const std::string kLongPath = "cannot open /home/" + std::string(200, 'x') + "/.config/zelvo_scr.cnf: Is a directory";

// Both texts are far wider than 320 pixels, so each case must wrap to more than one line, keep the
// box on its screen and its parts in the box, and keep every line within the text area and 320
// pixels.
TEST(MessageBoxLayout, StaysWhollyOnTheScreenWithReadableLines) {
    const PlaceCase cases[] = {
        {"dialog in the middle", kSentence, {182, 179, 313, 244}, {0, 0, 1024, 768}},
        {"saver on a 640 screen", kLongPath, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"owner hanging off the left", kSentence, {-200, 100, 313, 244}, {0, 0, 1024, 768}},
        {"owner hanging off the bottom right", kSentence, {900, 700, 313, 244}, {0, 0, 1024, 768}},
        {"second screen", kSentence, {1300, 200, 313, 244}, {1024, 0, 800, 600}},
        {"a very narrow screen", kLongPath, {0, 0, 200, 300}, {0, 0, 200, 300}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto layout = lay_out_message(c.text, fixed_width, kLineHeight, c.owner, c.screen);
        EXPECT_TRUE(inside(layout.window, c.screen));
        EXPECT_TRUE(inside(layout.button, own(layout.window)));
        EXPECT_TRUE(inside(layout.text, own(layout.window)));
        EXPECT_GT(layout.lines.size(), 1u);
        for (const std::string& line : layout.lines) {
            EXPECT_LE(fixed_width(line), layout.text.w) << line;
            EXPECT_LE(fixed_width(line), 320) << line;
        }
    }
}

// With the owner equal to the screen the box is centred on it: left and right margins differ by at
// most 1, and so do top and bottom.
TEST(MessageBoxLayout, CentredOverTheOwnerUnlessTheScreenEdgeIsNearer) {
    const Area screen{0, 0, 640, 480};
    const auto over_screen = lay_out_message(kLongPath, fixed_width, kLineHeight, screen, screen);
    const Area& w = over_screen.window;
    EXPECT_LE(std::abs(w.x - (screen.w - (w.x + w.w))), 1);
    EXPECT_LE(std::abs(w.y - (screen.h - (w.y + w.h))), 1);

    // This owner's centre lies at -300 + 156 = -144, so centring alone would push the box past the
    // left edge; it is held at x 0 instead.
    const auto off_left = lay_out_message(kSentence, fixed_width, kLineHeight, {-300, 100, 313, 244}, screen);
    EXPECT_EQ(off_left.window.x, 0);
    // Here the owner's centre is 400 + 122 = 522, below the 480-pixel screen, so the box is pushed
    // up until its bottom meets the screen's.
    const auto off_bottom = lay_out_message(kSentence, fixed_width, kLineHeight, {100, 400, 313, 244}, screen);
    EXPECT_EQ(off_bottom.window.y + off_bottom.window.h, screen.h);
}

// 6000 "w" make one 36000-pixel word whose lines cannot all fit in 200 pixels of height; the last
// line kept ends in an ellipsis and the button stays in the box.
TEST(MessageBoxLayout, TextTallerThanTheScreenEndsInAnEllipsisAndKeepsTheButton) {
    const Area screen{0, 0, 640, 200};
    const std::string huge(6000, 'w');
    const auto layout = lay_out_message(huge, fixed_width, kLineHeight, screen, screen);
    EXPECT_TRUE(inside(layout.window, screen));
    EXPECT_TRUE(inside(layout.button, own(layout.window)));
    // The text area is exactly as tall as the lines kept, no more.
    EXPECT_EQ(layout.text.h, static_cast<int>(layout.lines.size()) * kLineHeight);
    const std::string& last = layout.lines.back();
    // The ellipsis U+2026 takes three bytes in UTF-8, hence the size check before substr.
    ASSERT_GE(last.size(), 3u);
    EXPECT_EQ(last.substr(last.size() - 3), "\u2026");
    EXPECT_LE(fixed_width(last), layout.text.w);
}

// One room case: the monitors in order, the work area, an optional owner and the rectangle
// expected.
struct RoomCase {
    const char* label;
    std::vector<Area> monitors;
    Area work_area;
    std::optional<Area> owner;
    Area room;
};

// Two monitors side by side, the left one first, inside a screen larger
// than both; a window manager's panel along the top of the whole screen.
const Area kLeft{0, 0, 1280, 1024};
const Area kRight{1280, 0, 1280, 1024};
// This work area runs from y 30 to 1200, so on either monitor it cuts off the top 30 pixels,
// leaving 1024 - 30 = 994.
const Area kBelowPanel{0, 30, 3000, 1170};

// With no owner the first monitor is used; an owner centred at 1200 + 156 = 1356 lies on the right
// monitor, which starts at 1280; one centred at 2800, past the right monitor's end at 2560, takes
// the nearer right one; a work area from x 2600 shares nothing with the left monitor, so that
// monitor is used whole; with no monitors the work area is the room.
TEST(MessageBoxLayout, StandsOnOneMonitorClearOfPanels) {
    const RoomCase cases[] = {
        {"one monitor, no window manager", {kLeft}, kLeft, std::nullopt, kLeft},
        {"no owner: the first monitor below the panel", {kLeft, kRight}, kBelowPanel, std::nullopt,
         {0, 30, 1280, 994}},
        {"owner on the second monitor", {kLeft, kRight}, kBelowPanel, Area{1600, 300, 313, 244},
         {1280, 30, 1280, 994}},
        {"owner straddling: the monitor of its centre", {kLeft, kRight}, kBelowPanel, Area{1200, 300, 313, 244},
         {1280, 30, 1280, 994}},
        {"owner's centre beyond every monitor: the nearest", {kLeft, kRight}, kBelowPanel,
         Area{2700, 1100, 200, 80}, {1280, 30, 1280, 994}},
        {"a work area that misses the monitor leaves it whole", {kLeft, kRight}, {2600, 0, 400, 1200},
         std::nullopt, kLeft},
        {"no monitor known: the work area", {}, kBelowPanel, std::nullopt, kBelowPanel},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The optional owner goes in as a pointer, null when there is none.
        const Area room = message_box_room(c.monitors, c.work_area, c.owner ? &*c.owner : nullptr);
        EXPECT_EQ(room, c.room);
        // The box laid out in it stays there, never across two monitors.
        const auto layout = lay_out_message(kSentence, fixed_width, kLineHeight, c.owner.value_or(room), room);
        EXPECT_TRUE(inside(layout.window, room));
    }
}

}  // namespace
