#include "engine/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <random>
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

// The mode a folder made for the settings file gets before the umask.
constexpr mode_t kNewFolderMode = 0777;

// Names tried for the file that is renamed over the settings file.
constexpr int kTempNameAttempts = 100;

std::string reason(int error) { return std::strerror(error); }

Error error_for(const std::string& what, const std::filesystem::path& path, const std::string& why) {
    return Error(what + " " + path.string() + ": " + why);
}

Error error_for(const std::string& what, const std::filesystem::path& path, int error) {
    return error_for(what, path, reason(error));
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

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Every failure to write names the settings file and, when it lies elsewhere
// (through a link), the place where the failure happened.
Error write_error(const std::filesystem::path& path, const std::filesystem::path& at, const std::string& why) {
    std::string where = path.string();
    if (!at.empty() && at != path) where += " (at " + at.string() + ")";
    return Error("Cannot write the settings file " + where + ": " + why);
}

Error write_error(const std::filesystem::path& path, const std::filesystem::path& at, int error) {
    return write_error(path, at, reason(error));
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

Descriptor open_folder(int at, const char* name) { return Descriptor(::openat(at, name, kFolderFlags | O_NOFOLLOW)); }

// Follows the links on the way to the settings file as the kernel does when
// it protects links, but whatever the system's setting: in a folder that
// anyone may write to and whose sticky bit keeps others' files from us, a
// link is followed only when it is ours or its folder's owner's. Anyone else
// may have put it there to turn our write onto one of our own files. Each
// step is taken from a folder already opened, so nothing swapped in behind
// us changes where the write goes. Missing folders are made.
Place locate(const std::filesystem::path& path) {
    Place place;
    place.folder = Descriptor(::open(path.is_absolute() ? "/" : ".", kFolderFlags));
    if (place.folder.get() < 0) throw write_error(path, path.root_path(), errno);
    place.shown = path.root_path();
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
        struct stat st {};
        if (::fstatat(folder, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) throw write_error(path, at, errno);
            if (last) {
                place.name = part;
                place.shown = at;
                return place;
            }
            // Whatever someone may have made there meanwhile, the opening
            // below follows no link.
            if (::mkdirat(folder, part.c_str(), kNewFolderMode) != 0 && errno != EEXIST)
                throw write_error(path, at, errno);
        } else if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops) throw write_error(path, at, ELOOP);
            struct stat in {};
            if (::fstat(folder, &in) != 0) throw write_error(path, place.shown, errno);
            const bool open_to_all = (in.st_mode & S_ISVTX) != 0 && (in.st_mode & S_IWOTH) != 0;
            if (open_to_all && st.st_uid != ::geteuid() && st.st_uid != in.st_uid)
                throw write_error(path, at, "It is another user's link in a folder anyone may write to, so it is not followed");
            std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n = ::readlinkat(folder, part.c_str(), link.data(), link.size());
            if (n < 0) throw write_error(path, at, errno);
            if (n == 0) throw write_error(path, at, ENOENT);
            link.resize(static_cast<std::size_t>(n));
            const std::filesystem::path next(link);
            if (next.is_absolute()) {
                place.folder = Descriptor(::open("/", kFolderFlags));
                if (place.folder.get() < 0) throw write_error(path, "/", errno);
                place.shown = next.root_path();
            }
            const std::vector<std::string> parts = parts_of(next);
            pending.insert(pending.end(), parts.rbegin(), parts.rend());
            continue;
        } else if (last) {
            place.name = part;
            place.shown = at;
            return place;
        }
        Descriptor inner = open_folder(folder, part.c_str());
        if (inner.get() < 0) throw write_error(path, at, errno);
        place.folder = std::move(inner);
        place.shown = part == ".." ? (place.shown / part).lexically_normal() : at;
    }
    // The path ends in a folder.
    throw write_error(path, place.shown, EISDIR);
}

// A name part that no other writer picks at the same moment.
std::string temp_suffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    constexpr const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kLetters[pick(generator)];
    return suffix;
}

}  // namespace

std::filesystem::path default_path() {
    // A relative XDG_CONFIG_HOME would name a folder that depends on where the
    // program happens to start; the desktop convention ignores it.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config) / kFileName;
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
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
            throw error_for("Cannot read the settings file", path, not_regular_reason(st.st_mode));
        throw error_for("Cannot open the settings file", path, error);
    }
    auto fail = [&](const std::string& why) { return error_for("Cannot read the settings file", path, why); };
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

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kTempNameAttempts; ++attempt) {
        temp = place.name + "." + temp_suffix();
        // A new file gets the usual mode under the umask, as any program's would.
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw write_error(path, place.shown, errno);

    const std::string content = std::to_string(choice) + "\r\n";
    auto fail = [&](int error) {
        ::close(fd);
        ::unlinkat(folder, temp.c_str(), 0);
        throw write_error(path, place.shown, error);
    };
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // A file the user keeps private stays private.
    if (replacing && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & kPermissionBits) != 0) fail(errno);
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        throw write_error(path, place.shown, error);
    }
    if (::renameat(folder, temp.c_str(), folder, name) != 0) {
        const int error = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        throw write_error(path, place.shown, error);
    }
}

}  // namespace zelvo::settings
