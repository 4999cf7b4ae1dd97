// The one clock of the program's waits and limits: steady, in microseconds.
#pragma once

#include <chrono>
#include <cstdint>

namespace zelvo {

inline std::int64_t monotonic_now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zelvo
