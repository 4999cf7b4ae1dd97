// One line of the trace: the window's variables and its visible holders.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo {

class SaverWindow;

class Holder;

// Whether the trace lists the holder: visible, and not the pointer image,
// which draws nothing.
bool shown_in_trace(const Holder& holder);

// Appends the JSON line for the moment `ms` after the start, with its newline.
void append_trace_line(std::string& out, std::int64_t ms, const SaverWindow& window);

// A number as the trace prints it: whole numbers without a point, halves as 0.5.
void append_number(std::string& out, float value);

}  // namespace zelvo
