#include "engine/settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo::settings {

namespace {

// Nobody writes a first line this long; past it we stop reading.
constexpr std::size_t kMaxFirstLine = 1 << 20;

std::string reason(int error) { return std::strerror(error); }

Error error_for(const std::string& what, const std::filesystem::path& path, int error) {
    return Error(what + " " + path.string() + ": " + reason(error));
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

}  // namespace

std::filesystem::path default_path() {
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home / ".config" / "zelvo_scr.cnf";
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
        if (ec == std::errc::result_out_of_range)
            value = digits.front() == '-' ? -HUGE_VAL : HUGE_VAL;
        item.number = value;
    }
    return item;
}

Reader::Reader(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) {
            item_ = parse_first_item("");
            return;
        }
        throw error_for("Cannot open the settings file", path, errno);
    }
    std::string line;
    char buffer[4096];
    bool line_ended = false;
    while (!line_ended && line.size() < kMaxFirstLine) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            throw error_for("Cannot read the settings file", path, error);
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
    std::string temp = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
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
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw error_for("Cannot write the settings file", path, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw error_for("Cannot write the settings file", path, error);
    }
}

}  // namespace zelvo::settings
