#include "figures.h"

#include <string>
#include <string_view>

#include "art.h"

namespace painter {

const std::vector<Rgb>& hero_table() {
    static const std::vector<Rgb> table = {
        kBlack,          hero::kEdge,     hero::kBlueDark, hero::kBlue,     hero::kBlueLight, hero::kTan,
        hero::kTanDark,  hero::kWhite,    hero::kRed,      hero::kRedDark,  hero::kGoldLight, hero::kGold,
        hero::kGoldDark, hero::kGreyLight, hero::kGreyDark, kBlack,
    };
    return table;
}

namespace {

// A plain shape and the pattern letter: enough for the rest of the program to
// be built and run before a set has its artwork.
Canvas stand_in(const zelvo::HolderRecord& r) {
    Canvas c(r.pixel_width, r.pixel_height);
    const std::size_t h = std::hash<std::string_view>{}(r.name);
    const auto& t = hero_table();
    const Rgb fill = t[2 + h % 12];
    const int k = r.pattern - 'A';
    Xf xf{r.pixel_width / 2.0f, r.pixel_height / 2.0f, 1};
    const float rx = r.pixel_width * 0.3f, ry = r.pixel_height * 0.3f;
    ellipse(c, xf, {static_cast<float>((k % 3) - 1) * r.pixel_width * 0.08f, 0}, rx, ry, fill, 0.3f * k);
    const std::string letter(1, r.pattern);
    text(c, r.pixel_width / 2 - 2, r.pixel_height / 2 - 3, letter, hero::kWhite);
    clear_border(c);
    return c;
}

}  // namespace

Canvas paint_picture(const zelvo::HolderRecord& r) {
    if (Canvas c = paint_artwork(r); c.width() > 0) {
        clear_border(c);
        return c;
    }
    return stand_in(r);
}

Canvas paint_icon() { return paint_icon_art(); }

}  // namespace painter
