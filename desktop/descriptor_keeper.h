// Holds one open file in a small process of its own, so that this program
// holds none. Closing a file waits for its file system (an NFS home whose
// server is gone, say), and a process that ends closes every file it holds
// before the kernel lets go of any of its connections, the display's
// included: even a killed saver would hold the grabbed screen until the
// file system answered. The keeper holds the file instead, and ends with
// this program, however it ends.
#pragma once

#include <sys/types.h>

namespace zelvo {

class DescriptorKeeper {
public:
    DescriptorKeeper() = default;
    ~DescriptorKeeper() { end(); }
    DescriptorKeeper(const DescriptorKeeper&) = delete;
    DescriptorKeeper& operator=(const DescriptorKeeper&) = delete;

    // Hands `fd` to a keeper and closes it here; the keeper's copy holds
    // whatever the file holds (a lock, say). False, with `fd` still open
    // here, when no keeper could be started.
    bool keep(int fd);

    // Ends the keeper and waits until it has gone, with the file it held.
    void end();

    bool keeping() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace zelvo
