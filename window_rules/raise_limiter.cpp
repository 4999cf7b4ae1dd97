/*
 * Keeps raises at least min_gap_us apart: request returns a wait and marks one delayed raise
 * pending until raised records it.
 */
#include "window_rules/raise_limiter.h"

namespace zelvo {

std::optional<std::int64_t> RaiseLimiter::request(std::int64_t now_us) {
    if (pending_) return std::nullopt;
    const std::int64_t wait = last_raise_us_ ? *last_raise_us_ + min_gap_us_ - now_us : 0;
    if (wait <= 0) return 0;
    pending_ = true;
    return wait;
}

void RaiseLimiter::raised(std::int64_t now_us) {
    last_raise_us_ = now_us;
    pending_ = false;
}

}  // namespace zelvo
