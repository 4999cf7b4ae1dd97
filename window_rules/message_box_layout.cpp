/*
 * Works out a message box's size and place from the text, a caller-given width measure and screen
 * geometry, with no display. message_box_room picks the monitor nearest the owner's centre and
 * cuts it to the work area. lay_out_message wraps the text, drops the lines that do not fit, and
 * places the window, text and button. Wrapping splits the text into paragraphs at newlines, then
 * into words at spaces. Any word wider than the line is split between UTF-8 characters.
 */
#include "window_rules/message_box_layout.h"

#include <algorithm>

namespace zelvo {

namespace {

// Lines much longer than this are tiring to read; on a narrow screen the
// screen sets the limit instead.
constexpr int kReadableWidth = 320;
constexpr int kPadding = 14;        // around the text and below the button
constexpr int kButtonGap = 12;      // between the text and the button
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr std::string_view kEllipsis = "\u2026";

// The length of the UTF-8 character that starts at `at`; a stray byte counts
// as a character of its own, so broken text still wraps.
std::size_t character_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // Cutting to what is left stops a lead byte near the end from reading past the text, and a
    // missing continuation byte ends the character early: 0xE2 followed by 'a' gives length 1.
    length = std::min(length, text.size() - at);
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return i;
    return length;
}

// Where the last whole character of `text` starts.
std::size_t last_character_start(std::string_view text) {
    std::size_t at = 0, last = 0;
    while (at < text.size()) {
        last = at;
        at += character_length(text, at);
    }
    return last;
}

// Appends a word wider than the line, in pieces that fill whole lines.
void break_long_word(std::string_view word, int width, const TextWidth& measure, std::vector<std::string>& lines,
                     std::string& line) {
    std::size_t at = 0;
    while (at < word.size()) {
        const std::size_t step = character_length(word, at);
        const std::string longer = line + std::string(word.substr(at, step));
        // An empty line takes the character even when that character alone is too wide, so each
        // pass moves forward and the loop ends.
        if (!line.empty() && measure(longer) > width) {
            lines.push_back(line);
            line.clear();
            continue;  // the same character starts the next line
        }
        line = longer;
        at += step;
    }
}

void wrap_paragraph(std::string_view paragraph, int width, const TextWidth& measure,
                    std::vector<std::string>& lines) {
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // Runs of spaces, and spaces at either end, are dropped, so the words are rejoined with
        // single spaces.
        if (paragraph[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = paragraph.find(' ', at);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(at, end - at);
        at = end;
        const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (measure(word) <= width) line = std::string(word);
        else break_long_word(word, width, measure, lines, line);
    }
    // This is pushed even when empty, so an empty paragraph, such as the one between two newlines,
    // keeps a blank line.
    lines.push_back(line);
}

void keep_lines(std::vector<std::string>& lines, std::size_t count, int width, const TextWidth& measure) {
    if (lines.size() <= count) return;
    lines.resize(count);
    std::string& last = lines.back();
    while (!last.empty() && measure(last + std::string(kEllipsis)) > width) last.resize(last_character_start(last));
    last += kEllipsis;
}

// The halving rounds toward zero: a 100-wide window over a 41-wide owner at x 10 starts at 10 +
// (-59)/2 = -19.
int centred(int start, int length, int inner) { return start + (length - inner) / 2; }

// Keeps [at, at + length) inside [start, start + room); the start wins when
// it is too long for the room.
int clamped(int at, int length, int start, int room) {
    // For example, at 950 with length 100 in the room [0, 1000), min(950, 900) gives 900.
    return std::max(start, std::min(at, start + room - length));
}

// How far the point (x, y) lies from `area`: 0 inside it.
long distance_squared(const Area& area, int x, int y) {
    // The area's last row and column are inside, so a point at x + w - 1 is at distance 0.
    const long dx = std::max({area.x - x, 0, x - (area.x + area.w - 1)});
    const long dy = std::max({area.y - y, 0, y - (area.y + area.h - 1)});
    return dx * dx + dy * dy;
}

Area overlap(const Area& a, const Area& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    // Areas that only touch give an empty Area, which message_box_room detects by its zero width.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

}  // namespace

Area message_box_room(const std::vector<Area>& monitors, const Area& work_area, const Area* owner) {
    if (monitors.empty()) return work_area;
    const Area* monitor = &monitors.front();
    if (owner) {
        const int x = owner->x + owner->w / 2, y = owner->y + owner->h / 2;
        // The comparison is strict, so on a tie the earlier monitor stays.
        for (const Area& candidate : monitors)
            if (distance_squared(candidate, x, y) < distance_squared(*monitor, x, y)) monitor = &candidate;
    }
    const Area free = overlap(*monitor, work_area);
    return free.w > 0 ? free : *monitor;
}

std::vector<std::string> wrap_lines(std::string_view text, int width, const TextWidth& measure) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find('\n', at);
        // A trailing newline yields a final empty line, and empty text yields one empty line.
        wrap_paragraph(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at), width,
                       measure, lines);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return lines;
}

MessageLayout lay_out_message(std::string_view text, const TextWidth& measure, int line_height, const Area& owner,
                              const Area& screen) {
    MessageLayout layout;
    // For example, a 200-wide screen gives max(80, min(320, 172)) = 172.
    const int wrap_width = std::max(kButtonWidth, std::min(kReadableWidth, screen.w - 2 * kPadding));
    layout.lines = wrap_lines(text, wrap_width, measure);

    const int fixed_height = 2 * kPadding + kButtonGap + kButtonHeight;
    // At least one line is kept even on a screen too short for the fixed parts. For example,
    // height 600 and line height 16 give (600 - 64) / 16 = 33 lines.
    const int room_for_lines = std::max(1, (screen.h - fixed_height) / std::max(1, line_height));
    keep_lines(layout.lines, static_cast<std::size_t>(room_for_lines), wrap_width, measure);

    int text_width = 0;
    for (const std::string& line : layout.lines) text_width = std::max(text_width, measure(line));
    // The cap is needed because a lone character wider than the line is kept whole and can measure
    // more.
    text_width = std::min(text_width, wrap_width);
    const int text_height = static_cast<int>(layout.lines.size()) * line_height;

    Area& window = layout.window;
    window.w = std::max(text_width, kButtonWidth) + 2 * kPadding;
    window.h = fixed_height + text_height;
    window.x = clamped(centred(owner.x, owner.w, window.w), window.w, screen.x, screen.w);
    window.y = clamped(centred(owner.y, owner.h, window.h), window.h, screen.y, screen.h);

    // Text and button are centred across the window; the button's top is kPadding plus its height
    // above the bottom edge.
    layout.text = {centred(0, window.w, text_width), kPadding, text_width, text_height};
    layout.button = {centred(0, window.w, kButtonWidth), window.h - kPadding - kButtonHeight, kButtonWidth,
                     kButtonHeight};
    return layout;
}

}  // namespace zelvo
