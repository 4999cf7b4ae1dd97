// Holds files in small processes of its own, so that this program holds
// none. Closing a file waits for its file system (an NFS home whose server
// is gone, say), and a process that ends closes every file it holds before
// the kernel lets go of any of its connections, the display's included:
// even a killed saver would hold the grabbed screen until the file system
// answered. The keeper holds such files instead (the lock), and a second
// process, its passer, the launcher's streams, which lead anywhere; the two
// end with this program, however it ends, and what waits then is one of
// them alone. The keeper never waits on the streams, so a write that waits
// on a file system never holds the lock. Neither holds anything else of
// this program's, whatever descriptors it was born with.
#pragma once

#include <sys/types.h>

#include <vector>

namespace zelvo {

class DescriptorKeeper {
public:
    // What is taken over besides the descriptors: the standard streams too,
    // which are the launcher's and may lie anywhere (a session log in the
    // home folder, say). This program's output and errors then reach them
    // through the passer, and its input is empty.
    enum class Streams { Stay, Forward };

    DescriptorKeeper() = default;
    ~DescriptorKeeper() { end(); }
    DescriptorKeeper(const DescriptorKeeper&) = delete;
    DescriptorKeeper& operator=(const DescriptorKeeper&) = delete;

    // Gives copies of `fds` to a keeper, which hold whatever the files hold
    // (locks, say). The descriptors here stay open: their owner closes them
    // once this returned true (a close that may wait for its file system),
    // and keeps them as they are on false, when no keeper could be started
    // or set up, and everything is as it was.
    bool keep(const std::vector<int>& fds, Streams streams = Streams::Stay);

    // Lets the keeper go and waits until it has gone, for a second at most.
    // The keeper lets go of the files it holds at once; the passer passes
    // on what is left of this program's output, for a few seconds at most:
    // a launcher that does not read it, or a log whose file system stalls,
    // can never hold the files. Those forwarded streams lead nowhere
    // afterwards.
    void end();

    bool keeping() const { return pid_ > 0; }

    // A descriptor that becomes readable once the keeper is ending, while
    // keeping: the files it held are free once end() has returned, a lock
    // for whoever takes it next. A passer that ends before this program
    // takes the keeper with it. -1 while not keeping.
    int ended_descriptor() const { return keeper_ended_; }

private:
    pid_t pid_ = -1;
    pid_t passer_pid_ = -1;
    int life_line_ = -1;      // the write end of a pipe: when it closes, both end
    int keeper_ended_ = -1;   // the read end of a pipe that only the keeper writes to
    bool forwarding_ = false;
    int nothing_ = -1;        // the null device, for the streams once the passer has gone
};

}  // namespace zelvo
