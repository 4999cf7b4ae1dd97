// The settings file: one line holding the sequence choice.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvo::settings {

// The first item of the file as read: a number, or text when it reads as none.
struct Item {
    std::optional<double> number;
    std::string text;
    bool equals(double value) const { return number && *number == value; }
};

// The choice that a missing file, or an empty first item, stands for: "All".
inline constexpr int kDefaultChoice = 5;

// A file that exists but cannot be read or written; what() names the path and
// the system's reason.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// $XDG_CONFIG_HOME/zelvo_scr.cnf when XDG_CONFIG_HOME is an absolute path,
// else $HOME/.config/zelvo_scr.cnf (the home folder from the password
// database when HOME is unset or not an absolute path).
std::filesystem::path default_path();

// The first item of a first line: up to the first comma, blanks around it
// skipped. An empty item gives the default choice.
Item parse_first_item(std::string_view first_line);

// Reads the file's first item and closes the file again before it returns:
// nothing reads it twice. A missing file gives the default choice. Only a
// regular file (after following links) is read: anything else, such as a
// named pipe or a device, is a file that cannot be read, and none of them
// holds up the open or the read. A file system that stops answering can.
// At most about a megabyte of the first line is read.
Item read_first_item(const std::filesystem::path& path);

// Writes the choice and a line end (CR LF). The new content goes to a file
// beside the old one that is then renamed into place, so a failed write never
// leaves an empty or half-written settings file. A link is written through:
// its target is replaced, in the target's folder, and the link stays; but
// no folder or link of another user (the system's aside) is followed,
// wherever it lies: its owner could turn the write onto any of our files.
// A file its owner may not write
// is left as it is. The file keeps the permission bits it had; a new one gets
// 0666 under the umask. Missing folders on the way are made 0700, the
// user's alone, whatever the umask; folders that exist are left as they are.
// A signal that would end the program while the new file lies beside the
// old one takes effect once it is renamed into place or removed. A failure
// throws an Error naming the settings file and, when that is elsewhere, the
// place where it failed: "Cannot write the settings file PATH (at PLACE):
// REASON".
void write_choice(const std::filesystem::path& path, int choice);

}  // namespace zelvo::settings
