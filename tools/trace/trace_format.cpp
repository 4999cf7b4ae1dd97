/*
 * Builds one JSON line of the saver window's state per call. Each line holds the time, eight
 * short-keyed integer variables, the chase character, then the visible holders in stacking order.
 * Each holder is [name, index or null, left, top, width, height, picture owner or null]. Output is
 * only appended to out, so the caller clears it between lines. Strings are escaped here and
 * numbers go through to_chars, so the text does not depend on the locale.
 */
#include "tools/trace/trace_format.h"

#include <charconv>

#include "engine/saver_window.h"

namespace zelvo {

void append_number(std::string& out, float value) {
    // A negative zero is still the number 0.
    if (value == 0.0f) value = 0.0f;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

namespace {

void append_string(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_int(std::string& out, long long value) { out += std::to_string(value); }

}  // namespace

bool shown_in_trace(const Holder& holder) {
    return holder.visible && holder.kind() != HolderKind::Cursor;
}

void append_trace_line(std::string& out, std::int64_t ms, const SaverWindow& w) {
    out += "{\"t\":";
    append_int(out, ms);
    // A fixed array keeps the keys in the same order on every line.
    const std::pair<const char*, std::int16_t> vars[] = {
        {"scene", w.scene}, {"f1", w.frame_no}, {"f2", w.frame_no2}, {"pc", w.pass_count},
        {"md", w.main_dir}, {"sd", w.second_dir}, {"lp", w.little_pick}, {"pt", w.pass_target},
    };
    for (const auto& [name, value] : vars) {
        out += ", \"";
        out += name;
        out += "\":";
        append_int(out, value);
    }
    out += ", \"cc\":";
    append_string(out, w.chase_char);
    out += ", \"show\":[";
    bool first = true;
    // Cursor and hidden holders are skipped; first decides whether a comma separator is needed.
    for (const auto& h : w.holders().in_stacking_order()) {
        if (!shown_in_trace(*h)) continue;
        if (!first) out += ", ";
        first = false;
        out += '[';
        append_string(out, h->name());
        out += ',';
        // A negative index is written as null.
        if (h->index() >= 0) append_int(out, h->index());
        else out += "null";
        for (float v : {h->left, h->top, h->width, h->height}) {
            out += ',';
            append_number(out, v);
        }
        out += ',';
        if (h->picture()) append_string(out, h->picture()->owner);
        else out += "null";
        out += ']';
    }
    // Closes the array and the object; the trailing newline makes the output JSON Lines.
    out += "]}\n";
}

}  // namespace zelvo
