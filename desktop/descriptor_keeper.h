// Holds files in a small process of its own, so that this program holds
// none. Closing a file waits for its file system (an NFS home whose server
// is gone, say), and a process that ends closes every file it holds before
// the kernel lets go of any of its connections, the display's included:
// even a killed saver would hold the grabbed screen until the file system
// answered. The keeper holds such files instead, and ends with this
// program, however it ends; what waits then is the keeper alone.
#pragma once

#include <sys/types.h>

namespace zelvo {

class DescriptorKeeper {
public:
    // What the keeper takes over besides the one descriptor: the standard
    // streams too, which are the launcher's and may lie anywhere (a session
    // log in the home folder, say). This program's output and errors then
    // reach them through the keeper, and its input is empty.
    enum class Streams { Stay, Forward };

    DescriptorKeeper() = default;
    ~DescriptorKeeper() { end(); }
    DescriptorKeeper(const DescriptorKeeper&) = delete;
    DescriptorKeeper& operator=(const DescriptorKeeper&) = delete;

    // Hands `fd` (none when negative) to a keeper and closes it here; the
    // keeper's copy holds whatever the file holds (a lock, say). Closing
    // this program's copies may wait for their file systems. False, with
    // everything as it was, when no keeper could be started.
    bool keep(int fd, Streams streams = Streams::Stay);

    // Lets the keeper go and waits until it has passed on what this program
    // wrote and gone, with the files it held; those forwarded streams lead
    // nowhere afterwards.
    void end();

    bool keeping() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int life_line_ = -1;   // the write end of a pipe: when it closes, the keeper ends
    bool forwarding_ = false;
};

}  // namespace zelvo
