// The cast, the props and the shared colours, one function per figure.
#pragma once

#include "canvas.h"
#include "sprites/catalogue.h"

namespace painter {

namespace hero {
// The hero's colours: these are exactly the shared 4-bit table's entries.
constexpr Rgb kEdge{22, 24, 58};
constexpr Rgb kBlueDark{28, 64, 170};
constexpr Rgb kBlue{52, 116, 232};
constexpr Rgb kBlueLight{128, 178, 255};
constexpr Rgb kTan{236, 196, 140};
constexpr Rgb kTanDark{178, 128, 80};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{222, 40, 40};
constexpr Rgb kRedDark{138, 22, 32};
constexpr Rgb kGoldLight{255, 232, 110};
constexpr Rgb kGold{232, 172, 30};
constexpr Rgb kGoldDark{150, 100, 12};
constexpr Rgb kGreyLight{176, 176, 176};
constexpr Rgb kGreyDark{92, 92, 92};
}  // namespace hero

// An empty canvas (width 0) when the set has no artwork yet.
Canvas paint_artwork(const zelvo::HolderRecord& r);
Canvas paint_icon_art();

}  // namespace painter
