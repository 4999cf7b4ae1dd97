// The rest of the cast: Fennet the fox, Grumbolt the spiny one, Quenna, and
// Vornhix with his machines. Each takes the record and its pose number (the
// frame's pattern letter counted from A).
#pragma once

#include "art.h"

namespace painter {

Canvas fennet_walk(const zelvo::HolderRecord& r, int k);
Canvas fennet_run(const zelvo::HolderRecord& r, int k);
Canvas fennet_run_fast(const zelvo::HolderRecord& r, int k);
Canvas fennet_fly(const zelvo::HolderRecord& r, int k);
Canvas fennet_wait(const zelvo::HolderRecord& r, int k);

Canvas grumbolt_walk(const zelvo::HolderRecord& r, int k);
Canvas grumbolt_run(const zelvo::HolderRecord& r, int k);
Canvas little_grum(const zelvo::HolderRecord& r, int k);

Canvas quenna_left(const zelvo::HolderRecord& r, int k);
Canvas quenna_right(const zelvo::HolderRecord& r, int k);
Canvas quenna_catch(const zelvo::HolderRecord& r, int k);

Canvas vornhix_right(const zelvo::HolderRecord& r, int k);
Canvas vornhix_left(const zelvo::HolderRecord& r, int k);
Canvas vorn_jet(const zelvo::HolderRecord& r, int k);

}  // namespace painter
