// rate_limiter.hpp -- token buckets by key (a player, an address): each key may make `rate`
// requests a second on average and `burst` at once; past that a request is refused with the
// time until the next would pass. Idle buckets are swept, so the memory stays bounded.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace svc {

class RateLimiter {
 public:
  // rate <= 0 turns the limit off.
  RateLimiter(double rate, double burst);

  // Whether a request of `key` at `now_ms` passes; when not, `retry_after_s` is set.
  bool allow(const std::string& key, std::int64_t now_ms, int* retry_after_s);

 private:
  struct Bucket {
    double tokens;
    std::int64_t at;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    std::int64_t swept_at = 0;
  };
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kSweepAbove = 20'000;  // buckets a shard holds before a sweep

  const double rate_, burst_;
  std::array<Shard, kShards> shards_;
};

}  // namespace svc
