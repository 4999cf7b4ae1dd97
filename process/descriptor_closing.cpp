#include "process/descriptor_closing.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zelvo {

namespace {

// Where nothing says how many descriptors a process may have.
constexpr long kDescriptorsAtMost = 1 << 20;

// The open descriptors of this process, from the kernel's own list; empty
// where there is none to read.
std::vector<int> open_descriptors() {
    std::vector<int> open;
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing) return open;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != own) open.push_back(static_cast<int>(fd));
    }
    ::closedir(listing);
    return open;
}

}  // namespace

void close_descriptors(int from, int to) {
    if (from > to) return;
    if (::close_range(static_cast<unsigned>(from), static_cast<unsigned>(to), 0) == 0) return;
    bool listed = false;
    for (const int fd : open_descriptors()) {
        listed = true;
        if (fd >= from && fd <= to) ::close(fd);
    }
    if (listed) return;
    rlimit limit{};
    long last = kDescriptorsAtMost;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        last = std::min<long>(last, static_cast<long>(limit.rlim_cur) - 1);
    for (long fd = from; fd <= std::min<long>(to, last); ++fd) ::close(static_cast<int>(fd));
}

}  // namespace zelvo
