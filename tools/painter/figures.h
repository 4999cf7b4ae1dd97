// Every picture the saver shows, painted from the catalogue's records.
#pragma once

#include <vector>

#include "canvas.h"
#include "sprites/catalogue.h"

namespace painter {

// The one 16-entry table all of the hero's 4-bit frames share; its first and
// last entries are black.
const std::vector<Rgb>& hero_table();

// The picture for one holder record, at the record's pixel size. Records
// with equal pattern letters in a set get identical pictures.
Canvas paint_picture(const zelvo::HolderRecord& r);

// The program's icon: the hero's face, kIconSize square.
Canvas paint_icon();

}  // namespace painter
