/*
 * Turns the window's definition into live holders, each with a picture decoded from the assets
 * built into the program. HolderStore owns the holders in stacking order and then indexes them by
 * name: single pictures get their own map, and elements of a frame set go into a FrameSet keyed by
 * index. The maps point into holders_. The holders live on the heap through unique_ptr, so those
 * pointers stay valid for as long as the store lives. Pictures are shared; a holder shows another
 * element's frame by taking the same object.
 */
#include "sprites/holder.h"

#include <stb/stb_image.h>

#include <stdexcept>

#include "sprites/embedded_assets.h"

namespace zelvo {

Holder::Holder(const HolderRecord& r)
    : left(r.left), top(r.top), width(r.width), height(r.height), visible(r.visible),
      name_(r.name), index_(r.index), kind_(r.kind), stretch_(r.stretch), can_show_(r.can_show) {
    // Only the label carries text, and it is always the caption constant.
    if (kind_ == HolderKind::Label) text_ = std::string(kCaptionText);
}

std::string Holder::label() const {
    return index_ >= 0 ? name_ + "(" + std::to_string(index_) + ")" : name_;
}

void Holder::set_picture(PictureRef picture) {
    picture_ = std::move(picture);
    // A stretching holder keeps its design size. Any other holder takes the picture's pixel size
    // times kTwipsPerPixel. Given a null picture, the size stays as it was.
    if (!stretch_ && picture_) {
        width = static_cast<float>(picture_->width) * kTwipsPerPixel;
        height = static_cast<float>(picture_->height) * kTwipsPerPixel;
    }
}

std::shared_ptr<Picture> decode_asset(std::string_view file) {
    const auto bytes = embedded_asset(file);
    if (bytes.empty()) throw std::runtime_error("missing picture asset " + std::string(file));
    auto picture = std::make_shared<Picture>();
    // The depth is the header's bit count (offset 28 of a BMP file).
    if (bytes.size() > 30) picture->bits = bytes[28] | (bytes[29] << 8);
    int channels = 0;
    // Asking for 3 channels makes the decoder return RGB whatever the source depth. The pixels are
    // copied out because the decoder's buffer must be freed with stbi_image_free.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                  &picture->width, &picture->height, &channels, 3);
    if (!pixels) throw std::runtime_error("cannot decode picture asset " + std::string(file));
    picture->rgb.assign(pixels, pixels + static_cast<std::size_t>(picture->width) * picture->height * 3);
    stbi_image_free(pixels);
    return picture;
}

namespace {

std::shared_ptr<Picture> load_picture(const HolderRecord& r) {
    std::shared_ptr<Picture> picture;
    if (r.kind == HolderKind::Cursor) {
        // The invisible pointer image: nothing to decode, nothing to draw.
        picture = std::make_shared<Picture>();
        picture->width = r.pixel_width;
        picture->height = r.pixel_height;
        picture->bits = r.bits;
        picture->transparent = true;
    } else {
        picture = decode_asset(r.asset_file());
    }
    // The owner is the first element loaded with this picture, which is useful when frames are
    // later passed between holders.
    picture->owner = r.label();
    return picture;
}

}  // namespace

HolderStore::HolderStore() {
    for (const auto& record : saver_definition()) {
        auto holder = std::make_unique<Holder>(record);
        if (record.kind != HolderKind::Label) {
            holder->set_picture(load_picture(record));
            // The design size stands for the stretched pod, whatever its pictures.
            holder->width = record.width;
            holder->height = record.height;
        }
        holders_.push_back(std::move(holder));
    }
    std::map<std::string, std::vector<Holder*>, std::less<>> elements;
    for (const auto& h : holders_) {
        // Entries are keyed by name alone, so only holders with index -1 go here.
        if (h->index() < 0) {
            singles_[h->name()] = h.get();
            continue;
        }
        auto& list = elements[h->name()];
        const auto i = static_cast<std::size_t>(h->index());
        // Runs can list a set's elements out of order. imgSaver comes as 9, then 1 to 8, then 0,
        // so after element 9 the list has 10 entries with 0 to 8 empty until they are filled in
        // later.
        if (i >= list.size()) list.resize(i + 1, nullptr);
        list[i] = h.get();
    }
    // Sets are built only after every element of every run has been placed.
    for (auto& [name, list] : elements) sets_.emplace(name, FrameSet(std::move(list)));
}

const FrameSet& HolderStore::set(std::string_view name) const {
    auto it = sets_.find(name);
    // An unknown name is treated as a logic error and throws, rather than returning an empty set.
    if (it == sets_.end()) throw std::logic_error("no frame set " + std::string(name));
    return it->second;
}

Holder& HolderStore::single(std::string_view name) const {
    auto it = singles_.find(name);
    if (it == singles_.end()) throw std::logic_error("no single holder " + std::string(name));
    return *it->second;
}

}  // namespace zelvo
