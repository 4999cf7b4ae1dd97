// The one line that a failure leaves in a launcher's log: a saver started
// by an idle-time launcher has nobody watching its box, and the program may
// be ended (by a signal, by the display going away) while the box is up.
#pragma once

#include <string>
#include <string_view>

namespace zelvo {

// A message as one line of a log: "Zelvo3: text", every line break a blank.
std::string log_line(std::string_view text);

// Writes the message's log line to standard error at once, so that it is
// there whatever happens afterwards.
void write_log_line(std::string_view text);

}  // namespace zelvo
