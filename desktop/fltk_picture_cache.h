// Server-side copies of the saver's pictures. Each picture crosses to the X
// server once; after that a frame change costs one copy on the server.
#pragma once

#include <FL/Fl.H>
#include <FL/x.H>

#include <map>
#include <tuple>

#include "sprites/holder.h"

namespace zelvo {

class PictureCache {
public:
    PictureCache() = default;
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture at `width` x `height` pixels, scaled when that differs from
    // its own size. Must not be called while an off-screen buffer is current.
    Fl_Offscreen get(const Picture& picture, int width, int height);

private:
    // Pictures live as long as the window's holders, so their addresses are
    // stable keys.
    std::map<std::tuple<const Picture*, int, int>, Fl_Offscreen> pixmaps_;
};

}  // namespace zelvo
