// Pictures and the holders that show them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sprites/catalogue.h"

namespace zelvo {

// A decoded picture. Immutable once loaded; holders share it and tell frames
// apart by the object's identity, never by its pixels.
struct Picture {
    int width = 0;    // pixels
    int height = 0;
    int bits = 0;     // depth of the source bitmap
    bool transparent = false;   // the invisible pointer image draws nothing
    std::vector<std::uint8_t> rgb;  // width * height * 3, rows top-down
    std::string owner;              // the element that owns it: "Image3(4)"
};
using PictureRef = std::shared_ptr<const Picture>;

class Holder {
public:
    explicit Holder(const HolderRecord& record);

    const std::string& name() const { return name_; }
    int index() const { return index_; }
    HolderKind kind() const { return kind_; }
    bool stretches() const { return stretch_; }
    bool can_show() const { return can_show_; }   // see HolderRecord::can_show
    const std::string& text() const { return text_; }   // the label's caption
    std::string label() const;                          // "fennet_wait(17)"

    const PictureRef& picture() const { return picture_; }
    // The holder shares the picture; one that does not stretch takes its size.
    void set_picture(PictureRef picture);
    // Gives this holder the very picture that `source` shows.
    void show_picture_of(const Holder& source) { set_picture(source.picture_); }
    // True when this holder shows the picture object of `element`.
    bool shows(const Holder& element) const { return picture_ && picture_ == element.picture_; }

    float left = 0, top = 0, width = 0, height = 0;
    bool visible = false;

private:
    std::string name_;
    int index_;
    HolderKind kind_;
    bool stretch_;
    bool can_show_;
    std::string text_;
    PictureRef picture_;
};

// A zero-based array of holders reached by index.
class FrameSet {
public:
    FrameSet() = default;
    explicit FrameSet(std::vector<Holder*> elements) : elements_(std::move(elements)) {}
    Holder& operator()(int index) const { return *elements_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(elements_.size()); }

private:
    std::vector<Holder*> elements_;
};

// Every holder of the saver window, in stacking order, with its picture.
class HolderStore {
public:
    HolderStore();   // loads the definition and decodes every picture once

    const std::vector<std::unique_ptr<Holder>>& in_stacking_order() const { return holders_; }
    const FrameSet& set(std::string_view name) const;
    Holder& single(std::string_view name) const;

private:
    std::vector<std::unique_ptr<Holder>> holders_;
    std::map<std::string, FrameSet, std::less<>> sets_;
    std::map<std::string, Holder*, std::less<>> singles_;
};

// Decodes one embedded asset (24-, 8- or 4-bit BMP). Throws on a missing or
// broken asset.
std::shared_ptr<Picture> decode_asset(std::string_view file);

}  // namespace zelvo
