/*
 * Keeps token buckets in shards picked by the key's hash, each under its own mutex, and refills a
 * bucket from elapsed time only when it is touched.
 */
#include "services/rate_limiter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace svc {

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(1.0, burst)) {}

bool RateLimiter::allow(const std::string& key, std::int64_t now_ms, int* retry_after_s) {
  if (rate_ <= 0) return true;
  Shard& s = shards_[std::hash<std::string>{}(key) % kShards];
  std::lock_guard lock(s.mutex);
  const auto refill = [&](Bucket& b) {
    b.tokens = std::min(burst_, b.tokens + (now_ms - b.at) / 1000.0 * rate_);
    b.at = now_ms;
  };
  // The one-second gap keeps a crowded shard from being scanned on every request.
  if (s.buckets.size() > kSweepAbove && now_ms - s.swept_at > 1000) {
    // A full bucket is the same as none.
    for (auto it = s.buckets.begin(); it != s.buckets.end();) {
      refill(it->second);
      it = it->second.tokens >= burst_ ? s.buckets.erase(it) : std::next(it);
    }
    s.swept_at = now_ms;
  }
  auto [it, fresh] = s.buckets.try_emplace(key, Bucket{burst_, now_ms});
  Bucket& b = it->second;
  if (!fresh) refill(b);
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  // With 0.25 tokens at rate 0.5, the missing 0.75 takes 1.5 s, reported as 2.
  if (retry_after_s) *retry_after_s = std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
  return false;
}

}  // namespace svc
