// Holds files in a small process of its own, so that this program holds
// none. Closing a file waits for its file system (an NFS home whose server
// is gone, say), and a process that ends closes every file it holds before
// the kernel lets go of any of its connections, the display's included:
// even a killed saver would hold the grabbed screen until the file system
// answered. The keeper holds such files instead, and ends with this
// program, however it ends; what waits then is the keeper alone. It holds
// nothing else of this program's, whatever descriptors it was born with.
#pragma once

#include <sys/types.h>

#include <vector>

namespace zelvo {

class DescriptorKeeper {
public:
    // What the keeper takes over besides the descriptors: the standard
    // streams too, which are the launcher's and may lie anywhere (a session
    // log in the home folder, say). This program's output and errors then
    // reach them through the keeper, and its input is empty.
    enum class Streams { Stay, Forward };

    DescriptorKeeper() = default;
    ~DescriptorKeeper() { end(); }
    DescriptorKeeper(const DescriptorKeeper&) = delete;
    DescriptorKeeper& operator=(const DescriptorKeeper&) = delete;

    // Gives copies of `fds` to a keeper, which hold whatever the files hold
    // (locks, say). The descriptors here stay open: their owner closes them
    // once this returned true (a close that may wait for its file system),
    // and keeps them as they are on false, when no keeper could be started
    // and everything is as it was.
    bool keep(const std::vector<int>& fds, Streams streams = Streams::Stay);

    // Lets the keeper go and waits until it has gone, for a second at most.
    // The keeper lets go of the files it holds first, and then passes on
    // what is left of this program's output, for a few seconds at most: a
    // launcher that does not read it, or a log whose file system stalls,
    // can never hold the files. Those forwarded streams lead nowhere
    // afterwards.
    void end();

    bool keeping() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int life_line_ = -1;   // the write end of a pipe: when it closes, the keeper ends
    bool forwarding_ = false;
    int nothing_ = -1;     // the null device, for the streams once the keeper has gone
};

}  // namespace zelvo
