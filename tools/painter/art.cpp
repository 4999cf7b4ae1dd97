#include "art.h"

namespace painter {

Canvas paint_artwork(const zelvo::HolderRecord&) { return Canvas(0, 0); }

Canvas paint_icon_art() {
    Canvas c(32, 32);
    Xf xf{16, 16, 1};
    circle(c, xf, {0, 0}, 11, hero::kBlue);
    outline(c, hero::kEdge);
    return c;
}

}  // namespace painter
