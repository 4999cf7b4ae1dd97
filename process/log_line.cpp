#include "process/log_line.h"

#include <cstdio>

#include "process/program_name.h"

namespace zelvo {

std::string log_line(std::string_view text) {
    // A break of either convention, or a blank line, is one blank; one at
    // the end leaves none.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string line = std::string(kProgramName) + ": ";
    bool in_break = false;
    for (const char c : text) {
        const bool is_break = c == '\n' || c == '\r';
        if (is_break && !in_break) line += ' ';
        if (!is_break) line += c;
        in_break = is_break;
    }
    return line;
}

void write_log_line(std::string_view text) {
    const std::string line = log_line(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace zelvo
