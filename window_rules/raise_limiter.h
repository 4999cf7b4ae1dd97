// When the saver raises itself over a window that covered it. A window that
// keeps itself above by force would otherwise start a fight in which both
// raise themselves as fast as the server lets them.
#pragma once

#include <cstdint>
#include <optional>

namespace zelvo {

class RaiseLimiter {
public:
    // No two raises closer together than `min_gap_us`.
    explicit RaiseLimiter(std::int64_t min_gap_us) : min_gap_us_(min_gap_us) {}

    // Something covered the saver at `now_us`. Returns how many microseconds
    // to wait before raising: 0 to raise at once, more to raise once later.
    // Nothing when a later raise is already due, which then serves this
    // request too.
    std::optional<std::int64_t> request(std::int64_t now_us);

    // The saver raised itself at `now_us`.
    void raised(std::int64_t now_us);

private:
    std::int64_t min_gap_us_;
    std::optional<std::int64_t> last_raise_us_;
    bool pending_ = false;
};

}  // namespace zelvo
