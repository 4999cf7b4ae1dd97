// A group drawn as a labelled frame: an engraved line whose caption sits on
// the top edge, the way option panels are commonly framed.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

namespace zelvo {

class CaptionFrame : public Fl_Group {
public:
    CaptionFrame(int x, int y, int w, int h, const char* caption) : Fl_Group(x, y, w, h, caption) {
        box(FL_NO_BOX);
        align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    }

    // Tab goes up to the window, which knows the order across both containers.
    int handle(int event) override {
        if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab) return 0;
        return Fl_Group::handle(event);
    }

protected:
    void draw() override {
        if (damage() & ~FL_DAMAGE_CHILD) {
            fl_font(labelfont(), labelsize());
            const int text_height = fl_height();
            const int line_top = y() + text_height / 2;
            fl_draw_box(FL_ENGRAVED_FRAME, x(), line_top, w(), h() - (line_top - y()), color());
            int text_width = 0, unused = 0;
            fl_measure(label(), text_width, unused, 0);
            // The caption interrupts the line, so clear a strip behind it.
            fl_color(color());
            fl_rectf(x() + kCaptionIndent - kCaptionGap, y(), text_width + 2 * kCaptionGap, text_height);
            fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
            fl_draw(label(), x() + kCaptionIndent, y(), text_width, text_height, FL_ALIGN_LEFT);
        }
        draw_children();
    }

private:
    static constexpr int kCaptionIndent = 8;  // pixels from the frame's left edge
    static constexpr int kCaptionGap = 2;
};

}  // namespace zelvo
