// The saver window's definition: one record per picture holder (and the one
// text label), in the window's stacking order. Everything else -- the loader,
// the painter, the trace tool, the tests -- reads names, counts, sizes, depths
// and design positions from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sprites/twips.h"

namespace zelvo {

enum class HolderKind { Picture, Label, Cursor };

struct HolderRecord {
    std::string_view name;
    int index;          // element index in its frame set, -1 for a single picture or the label
    HolderKind kind;
    int pixel_width;    // picture size (0 for the label)
    int pixel_height;
    int bits;           // 4, 8, 24; 1 for the cursor image; 0 for the label
    char pattern;       // identical-frame letter: equal letters, equal pixels
    float left, top;    // design position, twips
    float width, height;  // design size, twips
    bool visible;       // at load
    // The player may show this holder at some time. Only the two display
    // slots, the first element of a few frame sets and the single pictures
    // ever are; every other element only lends its pictures and stays hidden,
    // so the screen need never look at it.
    bool can_show;
    bool stretch;       // draws its picture scaled to Width x Height

    bool is_single() const { return index < 0; }
    // "Image3(4)" or "Image5"
    std::string label() const;
    // "Image3_4.bmp" or "Image5.bmp"; empty for the label
    std::string asset_file() const;
};

// The whole definition in stacking order: the first record lies lowest.
const std::vector<HolderRecord>& saver_definition();

// One frame set or single picture, as the catalogue lists it.
struct SetSummary {
    std::string_view name;
    int count;      // 1 for a single picture
    bool single;
};
std::vector<SetSummary> saver_sets();

// The program's icon (32 x 32, 256 colours) and its asset name.
constexpr std::string_view kIconAsset = "icon.bmp";
constexpr int kIconSize = 32;

// The caption's text.
constexpr std::string_view kCaptionText = "Characters (c) Nookhollow Studio";

}  // namespace zelvo
