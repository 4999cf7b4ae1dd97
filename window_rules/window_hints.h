// What the program tells a window manager about its windows, apart from
// the toolkit and the class: the decorations of a window of fixed size.
#pragma once

#include <array>

namespace zelvo {

// The Motif window manager hints, the one form of "which buttons" that most
// window managers read: flags, functions, decorations, input mode, status.
namespace motif {
inline constexpr long kHintFunctions = 1L << 0;
inline constexpr long kHintDecorations = 1L << 1;
// In both masks the "all" bit turns the meaning of the others round (all
// but these), which some window managers ignore; these hints never use it.
inline constexpr long kFunctionAll = 1L << 0;
inline constexpr long kFunctionResize = 1L << 1;
inline constexpr long kFunctionMove = 1L << 2;
inline constexpr long kFunctionMinimize = 1L << 3;
inline constexpr long kFunctionMaximize = 1L << 4;
inline constexpr long kFunctionClose = 1L << 5;
inline constexpr long kDecorAll = 1L << 0;
inline constexpr long kDecorBorder = 1L << 1;
inline constexpr long kDecorResizeHandle = 1L << 2;
inline constexpr long kDecorTitle = 1L << 3;
inline constexpr long kDecorMenu = 1L << 4;
inline constexpr long kDecorMinimize = 1L << 5;
inline constexpr long kDecorMaximize = 1L << 6;
}  // namespace motif

using MotifHints = std::array<long, 5>;

// A window that keeps its size and stays open until closed: it can be moved
// and closed, and shows a title, a border and a window menu; no minimise or
// maximise box, and no handles to resize it by.
inline constexpr MotifHints kFixedWindowHints{
    motif::kHintFunctions | motif::kHintDecorations,
    motif::kFunctionMove | motif::kFunctionClose,
    motif::kDecorBorder | motif::kDecorTitle | motif::kDecorMenu,
    0,
    0,
};

}  // namespace zelvo
