#include "engine/settings.h"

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

// The file that `path` names once every link at its end is followed; a link
// that leads nowhere gives the place where its file would be.
std::filesystem::path resolve_links(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n < 0) throw error_for("Cannot write the settings file", path, errno);
        link.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(link);
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    throw error_for("Cannot write the settings file", path, ELOOP);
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

Reader::Reader(const std::filesystem::path& path) {
    // Only a regular file is sure to answer at once: a named pipe nobody
    // writes to would hold the open, or the read, for ever, with the saver's
    // window covering the screen. So the open must not wait, and what it
    // finds must be a regular file before anything is read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) {
            item_ = parse_first_item("");
            return;
        }
        const int error = errno;
        // A socket cannot even be opened; say what it is rather than the
        // system's puzzling reason.
        if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            throw error_for("Cannot read the settings file", path, not_regular_reason(st.st_mode));
        throw error_for("Cannot open the settings file", path, error);
    }
    auto fail = [&](const std::string& why) {
        ::close(fd_);
        fd_ = -1;
        throw error_for("Cannot read the settings file", path, why);
    };
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(reason(errno));
    if (!S_ISREG(st.st_mode)) fail(not_regular_reason(st.st_mode));

    std::string line;
    char buffer[4096];
    bool line_ended = false;
    while (!line_ended && line.size() < kMaxFirstLine) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(reason(errno));
        }
        if (n == 0) break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(n));
        line_ended = chunk.find_first_of("\r\n") != std::string_view::npos;
        line.append(chunk);
    }
    item_ = parse_first_item(line);
}

Reader::~Reader() {
    if (fd_ >= 0) ::close(fd_);
}

Item read_first_item(const std::filesystem::path& path) { return Reader(path).first_item(); }

void write_choice(const std::filesystem::path& path, int choice) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) throw Error("Cannot create the folder " + path.parent_path().string() + ": " + ec.message());
    }
    // The new content replaces the file the link leads to, in that file's
    // own folder (a rename cannot cross file systems), and the link stays.
    const std::filesystem::path target = resolve_links(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kTempNameAttempts; ++attempt) {
        temp = target.string() + "." + temp_suffix();
        // A new file gets the usual mode under the umask, as any program's would.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw error_for("Cannot write the settings file", path, errno);

    const std::string content = std::to_string(choice) + "\r\n";
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw error_for("Cannot write the settings file", path, error);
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
        ::unlink(temp.c_str());
        throw error_for("Cannot write the settings file", path, error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw error_for("Cannot write the settings file", path, error);
    }
}

}  // namespace zelvo::settings
