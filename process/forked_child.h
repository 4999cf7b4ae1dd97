// The life of a child process that this program forks to run a piece of its
// own code: the child is a copy of the program, with its stack, its objects
// and its connection to the display, and none of that may run in it.
#pragma once

#include <unistd.h>

namespace zelvo {

// The status of a child whose code failed.
inline constexpr int kChildFailed = 1;

// Runs `body` as the whole life of a child just forked, and ends the child
// however `body` ends: an exception or a return ends it with kChildFailed
// (its code ends it itself otherwise), and nothing unwinds into the code
// that forked it, which is the program's own.
template <typename Body>
[[noreturn]] void live_as_child(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
    ::_exit(kChildFailed);
}

}  // namespace zelvo
