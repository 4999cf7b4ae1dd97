#include "desktop/fltk_picture_cache.h"

#include <FL/fl_draw.H>

#include <cstdint>
#include <vector>

#include "sprites/picture_scale.h"

namespace zelvo {

namespace {

// Area averaging: shrinking the pod's pixel art by skipping rows and columns
// broke its outline and its face; averaged, every outline pixel still counts.
std::vector<std::uint8_t> scaled(const Picture& picture, int width, int height) {
    return scale_area_average(picture.rgb, picture.width, picture.height, width, height);
}

}  // namespace

PictureCache::~PictureCache() {
    for (auto& [key, pixmap] : pixmaps_) fl_delete_offscreen(pixmap);
}

Fl_Offscreen PictureCache::get(const Picture& picture, int width, int height) {
    const auto key = std::make_tuple(&picture, width, height);
    if (auto it = pixmaps_.find(key); it != pixmaps_.end()) return it->second;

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
