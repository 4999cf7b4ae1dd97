// The real platform's random numbers. The little ones re-seed from the clock
// many times a second, so the seed takes the clock at full resolution and
// mixes it through a strong hash: two seeds a microsecond apart give
// unrelated runs.
#pragma once

#include <cstdint>

namespace zelvo {

class SeededRandom {
public:
    // `clock_ns` is any clock reading in nanoseconds.
    void seed(std::uint64_t clock_ns) {
        // The count keeps two seeds within one clock step apart.
        state_ = mix(clock_ns ^ mix(++seeds_));
    }

    // Uniform in [0, 1), with the 24 bits a single-precision value holds exactly.
    float next() {
        state_ += kGolden;
        constexpr float kScale = 1.0f / static_cast<float>(1u << 24);
        return static_cast<float>(mix(state_) >> 40) * kScale;
    }

private:
    static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

    // The finaliser of splitmix64: every input bit reaches every output bit.
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_ = kGolden;
    std::uint64_t seeds_ = 0;
};

}  // namespace zelvo
