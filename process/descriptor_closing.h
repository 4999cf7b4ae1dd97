// Closing descriptors by the range, for the program's start, which keeps
// none of those a launcher leaves open, and for the keeper, which keeps only
// its own.
#pragma once

namespace zelvo {

// Closes every descriptor from `from` up to `to`, both included. A kernel
// without close_range (before 5.9), or one that refuses it, has them closed
// one by one: those that the kernel lists as open, or, where it lists none,
// every number up to the limit.
void close_descriptors(int from, int to);

}  // namespace zelvo
