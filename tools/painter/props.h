// The banner plane, the floating island, the title card and the studio mark.
#pragma once

#include "art.h"

namespace painter {

Canvas plane_right(const zelvo::HolderRecord& r, int k);
Canvas plane_left(const zelvo::HolderRecord& r, int k);
Canvas island(const zelvo::HolderRecord& r, int k);
Canvas title_card(const zelvo::HolderRecord& r, int k);
Canvas studio_logo(const zelvo::HolderRecord& r, int k);

}  // namespace painter
