// What files this test process holds open.
#pragma once

#include <filesystem>
#include <system_error>

namespace zelvo::test {

// Whether some descriptor of this process is open on `file`.
inline bool holds_open(const std::filesystem::path& file) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file) return true;
    }
    return false;
}

}  // namespace zelvo::test
