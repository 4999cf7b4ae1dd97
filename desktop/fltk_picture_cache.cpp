/*
 * Copies pictures to off-screen pixmaps on the server at a requested size, scaling by nearest
 * neighbour when it differs from the picture's own, and keeps each pixmap under the picture's
 * address and size. A later request for the same picture and size returns the stored pixmap, and
 * the destructor deletes them all.
 */
#include "desktop/fltk_picture_cache.h"

#include <FL/fl_draw.H>

#include <cstdint>
#include <vector>

namespace zelvo {

namespace {

// Nearest-neighbour scaling: the pod's pictures are pixel art, and a filter
// would only smear their black outlines.
std::vector<std::uint8_t> scaled(const Picture& picture, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Integer division floors, so sy stays below picture.height: scaling 10 rows to 20 maps
        // y=5 to 5*10/20 = 2, each source row used twice.
        const int sy = y * picture.height / height;
        for (int x = 0; x < width; ++x) {
            const int sx = x * picture.width / width;
            const auto* from = &picture.rgb[(static_cast<std::size_t>(sy) * picture.width + sx) * 3];
            auto* to = &out[(static_cast<std::size_t>(y) * width + x) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return out;
}

}  // namespace

PictureCache::~PictureCache() {
    // The cache owns every pixmap it returned, so none may be used after it is destroyed.
    for (auto& [key, pixmap] : pixmaps_) fl_delete_offscreen(pixmap);
}

Fl_Offscreen PictureCache::get(const Picture& picture, int width, int height) {
    const auto key = std::make_tuple(&picture, width, height);
    if (auto it = pixmaps_.find(key); it != pixmaps_.end()) return it->second;

    // At its own size no copy is made: pixels stays empty and the picture's bytes are drawn
    // directly.
    const bool own_size = width == picture.width && height == picture.height;
    const std::vector<std::uint8_t> pixels = own_size ? std::vector<std::uint8_t>{} : scaled(picture, width, height);
    const std::uint8_t* data = own_size ? picture.rgb.data() : pixels.data();

    Fl_Offscreen pixmap = fl_create_offscreen(width, height);
    fl_begin_offscreen(pixmap);
    fl_draw_image(data, 0, 0, width, height, 3);
    fl_end_offscreen();
    pixmaps_.emplace(key, pixmap);
    return pixmap;
}

}  // namespace zelvo
