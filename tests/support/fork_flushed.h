// A child process for a test, started with nothing of the test runner's own
// output still buffered: the child would otherwise write it a second time,
// wherever its streams lead (into a log the test then reads, say).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace zelvo::test {

inline pid_t fork_flushed() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    return ::fork();
}

}  // namespace zelvo::test
