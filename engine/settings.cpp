#include "engine/settings.h"

#include "process/file_descriptor.h"
#include "process/launch.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zelvo::settings {

namespace {

// Nobody writes a first line this long; past it we stop reading.
constexpr std::size_t kMaxFirstLine = 1 << 20;

constexpr const char* kFileName = "zelvo_scr.cnf";

// The kernel gives up on a chain of links after this many; so do we.
constexpr int kMaxLinkHops = 40;

// The mode a new settings file gets before the umask.
constexpr mode_t kNewFileMode = 0666;

// What of an existing file's mode the new one keeps.
constexpr mode_t kPermissionBits = 0777;

// The one other user whose folders and links a path may lead through: the
// system's own.
constexpr uid_t kSystemUser = 0;

std::string reason(int error) { return std::strerror(error); }

// Every failure names the settings file and, when it lies elsewhere (through
// a link), the place where the failure happened: "WHAT PATH (at PLACE): WHY".
Error file_error(const std::string& what, const std::filesystem::path& path, const std::filesystem::path& at,
                 const std::string& why) {
    std::string where = path.string();
    if (!at.empty() && at != path) where += " (at " + at.string() + ")";
    return Error(what + " " + where + ": " + why);
}

Error file_error(const std::string& what, const std::filesystem::path& path, const std::filesystem::path& at,
                 int error) {
    return file_error(what, path, at, reason(error));
}

constexpr const char* kCannotRead = "Cannot read the settings file";
constexpr const char* kCannotOpen = "Cannot open the settings file";
constexpr const char* kCannotWrite = "Cannot write the settings file";

template <typename Why>
Error write_error(const std::filesystem::path& path, const std::filesystem::path& at, Why why) {
    return file_error(kCannotWrite, path, at, why);
}

// Why a file that is not a regular one cannot serve as the settings file.
std::string not_regular_reason(mode_t mode) {
    if (S_ISDIR(mode)) return reason(EISDIR);
    const char* kind = S_ISFIFO(mode)  ? "a named pipe"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "of an unknown kind";
    return std::string("It is ") + kind + ", not a regular file";
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits, optional fraction: "5", "-3", "2.5", "7.", ".5".
bool is_decimal(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    std::size_t digits = 0;
    std::size_t i = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && is_digit(s[i]); ++i) ++digits;
    return digits > 0 && i == s.size();
}

// The settings file's folder, opened, and its name in it: the file that the
// path names once every link on the way is followed, and the path that leads
// there, for messages. A missing file is the place where it would be.
struct Place {
    Descriptor folder;
    std::string name;
    std::filesystem::path shown;
};

// The names of a path after its root, in order.
std::vector<std::string> parts_of(const std::filesystem::path& path) {
    std::vector<std::string> parts;
    for (const auto& part : path.relative_path()) parts.push_back(part.string());
    return parts;
}

// A folder held only to name things in it: that needs no more of it than
// the kernel's own walk along a path does, not even the right to list it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

constexpr const char* kOthersFolder = "It is another user's folder, so it is not followed";
constexpr const char* kOthersLink = "It is another user's link, so it is not followed";

// Whether a folder or link on the way belongs to someone else. Anyone who
// owns a folder on the way, or a link, decides where the write goes; only
// we and the system may.
bool belongs_to_another(const struct stat& st) { return st.st_uid != ::geteuid() && st.st_uid != kSystemUser; }

// Opens the folder a walk starts from ("/", or "." for a relative path).
Descriptor open_start(const char* start, const std::filesystem::path& path, const std::filesystem::path& shown) {
    Descriptor folder(::open(start, kFolderFlags));
    struct stat st {};
    if (!folder.is_open() || ::fstat(folder.get(), &st) != 0) throw write_error(path, shown, errno);
    if (belongs_to_another(st)) throw write_error(path, shown, kOthersFolder);
    return folder;
}

// Opens whatever is at a name, a link itself included, without opening a
// file's content: nothing there can hold us up.
Descriptor open_entry(int folder, const std::string& name) {
    return Descriptor(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// Follows the links on the way to the settings file, but never a folder or
// a link of another user (the system aside), wherever it lies: anyone else
// may have made it to turn our write onto one of our own files, say in a
// folder that anyone may write to, before we came to make it. Each step is
// taken from a folder already opened, and each thing is checked as opened,
// so nothing swapped in behind us changes where the write goes. Missing
// folders are made, the user's alone.
Place locate(const std::filesystem::path& path) {
    Place place;
    place.shown = path.root_path();
    place.folder = open_start(path.is_absolute() ? "/" : ".", path, place.shown);
    std::vector<std::string> pending = parts_of(path);
    std::reverse(pending.begin(), pending.end());
    int hops = 0;
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part.empty() || part == ".") continue;
        const bool last = pending.empty();
        const std::filesystem::path at = place.shown / part;
        const int folder = place.folder.get();
        Descriptor entry = open_entry(folder, part);
        if (!entry.is_open()) {
            if (errno != ENOENT) throw write_error(path, at, errno);
            if (last) {
                place.name = part;
                place.shown = at;
                return place;
            }
            // The user's alone, as the desktop's convention for its config
            // folders asks: anyone else who could enter it could change the
            // choice, put a named pipe in the file's place, or plant files
            // there. Whatever someone may have made there meanwhile is
            // checked below like anything found there, and left as it is.
            if (make_private_folder(folder, part.c_str()) != 0 && errno != EEXIST)
                throw write_error(path, at, errno);
            entry = open_entry(folder, part);
            if (!entry.is_open()) throw write_error(path, at, errno);
        }
        struct stat st {};
        if (::fstat(entry.get(), &st) != 0) throw write_error(path, at, errno);
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops) throw write_error(path, at, ELOOP);
            if (belongs_to_another(st)) throw write_error(path, at, kOthersLink);
            std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n = ::readlinkat(entry.get(), "", link.data(), link.size());
            if (n < 0) throw write_error(path, at, errno);
            if (n == 0) throw write_error(path, at, ENOENT);
            link.resize(static_cast<std::size_t>(n));
            const std::filesystem::path next(link);
            if (next.is_absolute()) {
                place.shown = next.root_path();
                place.folder = open_start("/", path, place.shown);
            }
            const std::vector<std::string> parts = parts_of(next);
            pending.insert(pending.end(), parts.rbegin(), parts.rend());
            continue;
        }
        if (last) {
            place.name = part;
            place.shown = at;
            return place;
        }
        if (!S_ISDIR(st.st_mode)) throw write_error(path, at, ENOTDIR);
        if (belongs_to_another(st)) throw write_error(path, at, kOthersFolder);
        place.folder = std::move(entry);
        place.shown = part == ".." ? (place.shown / part).lexically_normal() : at;
    }
    // The path ends in a folder.
    throw write_error(path, place.shown, EISDIR);
}

}  // namespace

std::filesystem::path default_path() {
    // A relative XDG_CONFIG_HOME would name a folder that depends on where the
    // program happens to start; the desktop convention ignores it. A relative
    // HOME counts as none, like an unset one.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config) / kFileName;
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home / ".config" / kFileName;
}

Item parse_first_item(std::string_view line) {
    if (auto end = line.find_first_of("\r\n"); end != std::string_view::npos) line = line.substr(0, end);
    if (auto comma = line.find(','); comma != std::string_view::npos) line = line.substr(0, comma);
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);

    Item item;
    item.text = std::string(line);
    if (line.empty()) {
        item.number = kDefaultChoice;
        return item;
    }
    if (is_decimal(line)) {
        // from_chars ignores the locale; it takes no plus sign.
        std::string_view digits = line.front() == '+' ? line.substr(1) : line;
        double value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc::result_out_of_range) {
            // Out of range is too large when a digit before the point is not
            // zero (the value is at least 1), else too small: that rounds to
            // a zero of the same sign.
            const bool negative = digits.front() == '-';
            const std::string_view magnitude = digits.substr(negative ? 1 : 0);
            const std::string_view whole = magnitude.substr(0, magnitude.find('.'));
            const bool too_large = whole.find_first_not_of('0') != std::string_view::npos;
            value = too_large ? HUGE_VAL : 0.0;
            if (negative) value = -value;
        }
        item.number = value;
    }
    return item;
}

Item read_first_item(const std::filesystem::path& path) {
    // Only a regular file is sure to answer at once: a named pipe nobody
    // writes to would hold the open, or the read, for ever, with the saver's
    // window covering the screen. So the open must not wait, and what it
    // finds must be a regular file before anything is read.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return parse_first_item("");
        const int error = errno;
        // A socket cannot even be opened; say what it is rather than the
        // system's puzzling reason.
        if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            throw file_error(kCannotRead, path, {}, not_regular_reason(st.st_mode));
        throw file_error(kCannotOpen, path, {}, error);
    }
    auto fail = [&](const std::string& why) { return file_error(kCannotRead, path, {}, why); };
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw fail(reason(errno));
    if (!S_ISREG(st.st_mode)) throw fail(not_regular_reason(st.st_mode));

    std::string line;
    char buffer[4096];
    bool line_ended = false;
    while (!line_ended && line.size() < kMaxFirstLine) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fail(reason(errno));
        }
        if (n == 0) break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(n));
        line_ended = chunk.find_first_of("\r\n") != std::string_view::npos;
        line.append(chunk);
    }
    return parse_first_item(line);
}

void write_choice(const std::filesystem::path& path, int choice) {
    // The new content replaces the file the links lead to, in that file's
    // own folder (a rename cannot cross file systems), and the links stay.
    const Place place = locate(path);
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    struct stat old {};
    const bool replacing = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    // The rename needs only the folder's permission; a file that the user
    // has made read-only is meant to stay as it is.
    if (replacing && S_ISREG(old.st_mode) && ::faccessat(folder, name, W_OK, AT_EACCESS) != 0)
        throw write_error(path, place.shown, errno);

    // From the making of the file beside to its rename or removal, a signal
    // that would end the program waits: the program ends right after, with
    // the old content or the new, and nothing of ours is left beside it.
    // The wait is short, unless the disk stalls.
    const EndingSignalsHeld held;
    std::string temp;
    // A new file gets the usual mode under the umask, as any program's would.
    Descriptor fresh = create_beside(folder, place.name, O_WRONLY, kNewFileMode, temp);
    if (!fresh.is_open()) throw write_error(path, place.shown, errno);

    const std::string content = std::to_string(choice) + "\r\n";
    auto fail = [&](int error) {
        fresh.close();
        ::unlinkat(folder, temp.c_str(), 0);
        throw write_error(path, place.shown, error);
    };
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fresh.get(), content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // A file the user keeps private stays private.
    if (replacing && S_ISREG(old.st_mode) && ::fchmod(fresh.get(), old.st_mode & kPermissionBits) != 0) fail(errno);
    if (::fsync(fresh.get()) != 0) fail(errno);
    if (fresh.close() != 0) fail(errno);
    if (::renameat(folder, temp.c_str(), folder, name) != 0) fail(errno);
}

}  // namespace zelvo::settings
