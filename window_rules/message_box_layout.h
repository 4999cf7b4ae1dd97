// Where a message box stands and how its text breaks into lines, worked out
// without a display so that the rules can be tested: the text wraps at a
// readable width, the box is centred over what it belongs to and stays
// wholly on one monitor of the screen, and its OK button is never pushed
// off it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Area&) const = default;
};

// The width in pixels of a piece of text in the box's font.
using TextWidth = std::function<int(std::string_view)>;

// Breaks `text` into lines no wider than `width`: at spaces where it can,
// inside a word (between characters, never inside one) where a single word
// is wider, and always at a line break of the text.
std::vector<std::string> wrap_lines(std::string_view text, int width, const TextWidth& measure);

struct MessageLayout {
    std::vector<std::string> lines;
    Area window;  // on the screen
    Area text;    // in the window
    Area button;  // in the window
};

// The part of the screen a box may stand in: the monitor that holds the
// centre of `owner` (the nearest where none does), or, for a box that
// belongs to no window, the first monitor; cut to the `work_area` that the
// window manager leaves free (its panels aside) where the two overlap. With
// no monitor known, the work area.
Area message_box_room(const std::vector<Area>& monitors, const Area& work_area, const Area* owner);

// Lays out a box with `text` and one button, centred over `owner` and kept
// inside `screen`. Text that would not fit on the screen loses its last
// lines, and the last line shown ends in an ellipsis.
MessageLayout lay_out_message(std::string_view text, const TextWidth& measure, int line_height, const Area& owner,
                              const Area& screen);

}  // namespace zelvo
