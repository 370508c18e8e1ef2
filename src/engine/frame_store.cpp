#include "engine/frame_store.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/sprite.hpp"

namespace eng {

namespace {

// The browser build without threads paints ahead within a budget a frame instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// One frame to paint, with all it needs, so that painting it reads no sprite.
struct Job {
  int sprite = 0, frame = 0;
  Sprite::Painter paint = nullptr;
  double w = 0, h = 0, density = 1;
  std::uint64_t generation = 0;
};

// The job's picture's width and height in texels.
int texels_across(const Job& j) { return static_cast<int>(std::ceil(j.w * j.density)); }
int texels_down(const Job& j) { return static_cast<int>(std::ceil(j.h * j.density)); }

Pixmap paint(const Job& j) {
  Pixmap p(texels_across(j), texels_down(j));
  if (j.paint) j.paint(p, j.density, j.frame);
  return p;
}

Job job_for(const Sprite& s, int frame, std::uint64_t generation) {
  return {s.id, frame, s.painter, s.w, s.h, s.density, generation};
}

}  // namespace

struct FrameStore::Work {
  // Where an animation's frame differs from the frame before it (the first frame's from the
  // last): the rectangle, and the frame's pixels in it once the animation is known to change
  // in part, so that a frame let go can be made from an earlier one by copying a little.
  struct Change {
    bool known = false;  // r is worked out
    bool ready = false;  // px holds the frame's pixels in r
    Pixmap::Rect r;
    std::vector<std::uint8_t> px;
  };
  // What the changes of a big animation come to, by sprite id: their pixels are kept only if
  // in all they are small beside its frames (not for one that changes all over, as the
  // title's stall unfolding).
  struct Animation {
    std::size_t area = 0;  // of the rectangles worked out
    int known = 0;         // frames whose rectangle is worked out
    int verdict = 0;       // 1 changes in part, -1 all over, 0 not known yet
  };
  struct Slot {
    PackedPixmap packed;     // the frame kept compact, once painted
    bool ready = false;      // packed holds it
    std::uint64_t used = 0;  // the frame it was last asked for in
    std::uint64_t keep = kKeepFrames;  // frames it is kept undrawn
    Change change;
  };
  struct Held {
    int sprite, frame;
  };
  struct Painted {
    int sprite, frame;
    std::uint64_t generation;
    PackedPixmap packed;
  };

  // The game thread's: the slots by sprite id and frame, and the frame count.
  std::vector<std::vector<Slot>> slots;
  std::vector<Held> held;  // the frames this store holds as pixmaps
  std::vector<Animation> animations;  // by sprite id
  std::uint64_t now = 1;
  double ms_per_texel = 0;  // painting's pace without a thread, 0 before the first frame

  // Shared with the painting thread, under `mu`.
  std::mutex mu;
  std::condition_variable wake;  // there is work, or the thread is to stop
  std::condition_variable done;  // a frame was painted ahead
  std::uint64_t generation = 0;  // bumped when every frame is let go
  int holders = 0;               // Ahead handles alive
  bool threaded = false;         // painting ahead on the thread (else within the budget)
  bool stopping = false;
  std::deque<Job> next;          // the other frames of sprites just drawn
  std::vector<Job> rest;         // the bank's frames, the first last
  std::vector<std::vector<char>> claimed;  // painted, being painted or packed already
  std::optional<Job> current;    // being painted ahead
  std::vector<Painted> painted;  // painted ahead, to be taken in
  std::thread thread;

  Slot& slot(const Sprite& s, int i) {
    if (slots.size() <= static_cast<size_t>(s.id)) slots.resize(static_cast<size_t>(s.id) + 1);
    std::vector<Slot>& v = slots[static_cast<size_t>(s.id)];
    if (v.size() < s.frames.size()) v.resize(s.frames.size());
    return v[static_cast<size_t>(i)];
  }
  bool is_claimed(int sprite, int frame) const {
    return static_cast<size_t>(sprite) < claimed.size() &&
           static_cast<size_t>(frame) < claimed[static_cast<size_t>(sprite)].size() &&
           claimed[static_cast<size_t>(sprite)][static_cast<size_t>(frame)];
  }
  void claim(int sprite, int frame) {
    if (static_cast<size_t>(sprite) >= claimed.size()) claimed.resize(static_cast<size_t>(sprite) + 1);
    auto& c = claimed[static_cast<size_t>(sprite)];
    if (static_cast<size_t>(frame) >= c.size()) c.resize(static_cast<size_t>(frame) + 1, 0);
    c[static_cast<size_t>(frame)] = 1;
  }
  // Puts a job taken back at the head of the queue, unclaimed (under mu).
  void give_back(const Job& j) {
    claimed[static_cast<size_t>(j.sprite)][static_cast<size_t>(j.frame)] = 0;
    next.push_front(j);
  }
  // The next frame to paint ahead, claimed; none when all are (under mu).
  std::optional<Job> take_job() {
    while (!next.empty() || !rest.empty()) {
      Job j;
      if (!next.empty()) {
        j = next.front();
        next.pop_front();
      } else {
        j = rest.back();
        rest.pop_back();
      }
      if (j.generation != generation || is_claimed(j.sprite, j.frame)) continue;
      claim(j.sprite, j.frame);
      return j;
    }
    return std::nullopt;
  }
  // Every painted frame of the bank, to be painted ahead (under mu).
  void queue_all(std::span<const Sprite> sprites) {
    rest.clear();
    next.clear();
    for (size_t k = sprites.size(); k-- > 0;) {
      const Sprite& s = sprites[k];
      if (!s.painter) continue;
      for (int f = s.frame_count(); f-- > 0;) rest.push_back(job_for(s, f, generation));
    }
  }
  Animation& animation(const Sprite& s) {
    if (animations.size() <= static_cast<size_t>(s.id)) animations.resize(static_cast<size_t>(s.id) + 1);
    return animations[static_cast<size_t>(s.id)];
  }
  // Learns what frame k changes from the frame before it: the rectangle, once both are at hand;
  // the pixels in it once the animation's rectangles are all known and small in all.
  void learn_change(const Sprite& s, int k) {
    const int n = s.frame_count();
    k %= n;
    Change& c = slot(s, k).change;
    const PixmapPtr& now = s.frames[static_cast<size_t>(k)];
    if (n < 2 || c.ready || !now) return;
    Animation& a = animation(s);
    if (!c.known) {
      const PixmapPtr& before = s.frames[static_cast<size_t>((k + n - 1) % n)];
      if (!before || before->w != now->w || before->h != now->h || before->channels != now->channels) return;
      c.r = difference(*before, *now);
      c.known = true;
      a.area += static_cast<size_t>(c.r.w) * static_cast<size_t>(c.r.h);
      if (++a.known == n) a.verdict = a.area * 8 <= static_cast<size_t>(now->w) * now->h * n ? 1 : -1;
    }
    if (a.verdict != 1) return;
    const size_t span = static_cast<size_t>(c.r.w) * static_cast<size_t>(now->channels);
    c.px.resize(span * static_cast<size_t>(c.r.h));
    for (int y = 0; y < c.r.h; ++y) std::memcpy(c.px.data() + span * y, now->at(c.r.x, c.r.y + y), span);
    c.ready = true;
  }
  // Makes frame i out of an earlier frame that no one else holds, changed forward frame by
  // frame; false if there is none near or a change on the way is not known. Only a frame not
  // drawn in this frame or the last is taken (sprites drawn several times a frame, in several
  // frames, keep theirs), and the farthest, so that the nearer ones stay for the frames to
  // come: the one drawn last is still in the display lists, and so may be the one before it
  // when a frame was shown once.
  bool from_earlier(const Sprite& s, int i) {
    const int n = s.frame_count();
    int from = 0;
    for (int back = 1; back < n && back <= kChainFrames; ++back) {
      if (!slot(s, (i - back + 1 + n) % n).change.ready) break;
      const int j = (i - back + n) % n;
      const PixmapPtr& f = s.frames[static_cast<size_t>(j)];
      if (f && f.use_count() == 1 && slot(s, j).used + 1 < now) from = back;
    }
    if (from == 0) return false;
    PixmapPtr p = std::move(s.frames[static_cast<size_t>((i - from + n) % n)]);
    int top = p->h, bottom = 0;
    for (int k = from - 1; k >= 0; --k) {
      const Change& c = slot(s, (i - k + n) % n).change;
      apply(c, *p);
      if (c.r.h > 0) top = std::min(top, c.r.y), bottom = std::max(bottom, c.r.y + c.r.h);
    }
    ++p->version;
    p->changed_version = p->version;
    p->changed_top = std::min(top, bottom);
    p->changed_bottom = bottom;
    s.frames[static_cast<size_t>(i)] = std::move(p);
    return true;
  }
  // The smallest rectangle holding every pixel where the two differ (empty if none does).
  static Pixmap::Rect difference(const Pixmap& a, const Pixmap& b) {
    const size_t ch = static_cast<size_t>(a.channels), row = static_cast<size_t>(a.w) * ch;
    int x0 = a.w, x1 = -1, y0 = a.h, y1 = -1;
    for (int y = 0; y < a.h; ++y) {
      const std::uint8_t *ra = a.at(0, y), *rb = b.at(0, y);
      if (std::memcmp(ra, rb, row) == 0) continue;
      int l = 0, r = a.w - 1;
      while (std::memcmp(ra + l * ch, rb + l * ch, ch) == 0) ++l;
      while (std::memcmp(ra + r * ch, rb + r * ch, ch) == 0) --r;
      x0 = std::min(x0, l);
      x1 = std::max(x1, r);
      y0 = std::min(y0, y);
      y1 = y;
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  static void apply(const Change& c, Pixmap& p) {
    const size_t span = static_cast<size_t>(c.r.w) * static_cast<size_t>(p.channels);
    for (int y = 0; y < c.r.h; ++y) std::memcpy(p.at(c.r.x, c.r.y + y), c.px.data() + span * y, span);
  }

  void run() {
    std::unique_lock lock(mu);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !next.empty() || !rest.empty(); });
      if (stopping) return;
      const std::optional<Job> job = take_job();
      if (!job) continue;
      current = job;
      lock.unlock();
      PackedPixmap packed = pack(paint(*job));
      lock.lock();
      current.reset();
      if (job->generation == generation)
        painted.push_back({job->sprite, job->frame, job->generation, std::move(packed)});
      done.notify_all();
    }
  }
};

FrameStore::FrameStore() : work_(std::make_unique<Work>()) {}

FrameStore::~FrameStore() {
  {
    std::lock_guard lock(work_->mu);
    work_->holders = 0;
  }
  stop_ahead();
}

void FrameStore::take_painted(std::span<const Sprite> sprites) {
  std::vector<Work::Painted> taken;
  {
    std::lock_guard lock(work_->mu);
    taken.swap(work_->painted);
  }
  for (Work::Painted& p : taken) {
    if (p.generation != work_->generation || static_cast<size_t>(p.sprite) >= sprites.size()) continue;
    Work::Slot& slot = work_->slot(sprites[static_cast<size_t>(p.sprite)], p.frame);
    if (!slot.ready) {
      slot.packed = std::move(p.packed);
      slot.ready = true;
    }
  }
}

const PixmapPtr& FrameStore::frame(const Sprite& s, int i) {
  Work& w = *work_;
  PixmapPtr& held = s.frames[static_cast<size_t>(i)];
  Work::Slot& slot = w.slot(s, i);
  if (held) {
    slot.used = w.now;
    return held;
  }
  // Let go and soon drawn again: an animation's frame that comes round. A small animation's
  // frames are kept for a round; a big one's are made from one another by what changes.
  const std::size_t bytes = static_cast<std::size_t>(slot.packed.w) * slot.packed.h * 4 * s.frames.size();
  const bool round = slot.ready && w.now - slot.used <= kRoundFrames;
  if (round && bytes <= kRoundBytes) slot.keep = std::max(slot.keep, w.now - slot.used + 1);
  slot.used = w.now;
  w.held.push_back({s.id, i});
  if (!slot.ready) {
    std::unique_lock lock(w.mu);
    // Being painted ahead: waiting for it beats painting it twice.
    w.done.wait(lock, [&] {
      return !w.current || w.current->sprite != s.id || w.current->frame != i;
    });
    for (auto it = w.painted.begin(); it != w.painted.end(); ++it) {
      if (it->sprite == s.id && it->frame == i && it->generation == w.generation) {
        slot.packed = std::move(it->packed);
        slot.ready = true;
        w.painted.erase(it);
        break;
      }
    }
    if (!slot.ready) {
      w.claim(s.id, i);
      // Its other frames are likely to be drawn next: an animation.
      if (w.holders > 0) {
        for (int f = 0; f < s.frame_count(); ++f)
          if (f != i && !w.is_claimed(s.id, f)) w.next.push_back(job_for(s, f, w.generation));
        w.wake.notify_one();
      }
      lock.unlock();
      auto p = std::make_shared<Pixmap>(paint(job_for(s, i, w.generation)));
      slot.packed = pack(*p);
      slot.ready = true;
      held = std::move(p);
      return held;
    }
  }
  if (!w.from_earlier(s, i)) held = std::make_shared<Pixmap>(unpack(slot.packed));
  // Its own change and the next frame's, which may be held all along.
  if (round && bytes > kRoundBytes) {
    w.learn_change(s, i);
    w.learn_change(s, i + 1);
  }
  return held;
}

void FrameStore::begin_frame(std::span<const Sprite> sprites) {
  Work& w = *work_;
  ++w.now;
  take_painted(sprites);
  for (size_t k = 0; k < w.held.size();) {
    const Work::Held h = w.held[k];
    PixmapPtr& held = sprites[static_cast<size_t>(h.sprite)].frames[static_cast<size_t>(h.frame)];
    Work::Slot& slot = w.slots[static_cast<size_t>(h.sprite)][static_cast<size_t>(h.frame)];
    // A frame in a display list was drawn lately, even if the canvas took it without asking
    // the store; one in none may go once it has not been drawn for a while, as its compact
    // copy stays. One made into a later frame is gone already.
    if (held.use_count() > 1) {
      slot.used = w.now;
    } else if (!held || (slot.ready && slot.used + slot.keep < w.now)) {
      held.reset();
      w.held[k] = w.held.back();
      w.held.pop_back();
      continue;
    }
    ++k;
  }
  {
    std::lock_guard lock(w.mu);
    if (w.holders == 0 || w.threaded) return;
  }
  // Without a thread: painting ahead within the budget. After the first frame of each call,
  // a frame is begun only if what it is likely to take (its texels at the pace painting has
  // kept so far) fits in what is left of the budget, so that a long one waits for a call of
  // its own instead of running far past the budget.
  const auto start = std::chrono::steady_clock::now();
  for (bool first = true;; first = false) {
    std::optional<Job> job;
    {
      std::lock_guard lock(w.mu);
      if (w.holders == 0) return;
      job = w.take_job();
    }
    if (!job) return;
    const double texels = static_cast<double>(texels_across(*job)) * texels_down(*job);
    const auto began = std::chrono::steady_clock::now();
    const std::chrono::duration<double, std::milli> spent = began - start;
    if (!first && spent.count() + texels * w.ms_per_texel > kBudgetMs) {
      std::lock_guard lock(w.mu);
      w.give_back(*job);
      return;
    }
    {
      PackedPixmap packed = pack(paint(*job));
      std::lock_guard lock(w.mu);
      w.painted.push_back({job->sprite, job->frame, job->generation, std::move(packed)});
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
    if (texels > 0) {
      const double pace = took.count() / texels;
      w.ms_per_texel = w.ms_per_texel > 0 ? 0.75 * w.ms_per_texel + 0.25 * pace : pace;
    }
    take_painted(sprites);
    const std::chrono::duration<double, std::milli> total = std::chrono::steady_clock::now() - start;
    if (total.count() >= kBudgetMs) return;
  }
}

void FrameStore::forget(std::span<const Sprite> sprites) {
  Work& w = *work_;
  {
    std::unique_lock lock(w.mu);
    // A frame being painted for the old density is let go when it is done.
    ++w.generation;
    w.claimed.clear();
    w.painted.clear();
    if (w.holders > 0) {
      w.queue_all(sprites);
      w.wake.notify_one();
    }
  }
  w.slots.clear();
  w.held.clear();
  w.animations.clear();
  for (const Sprite& s : sprites)
    if (s.store == this)
      for (PixmapPtr& f : s.frames) f.reset();
}

FrameStore::Ahead FrameStore::paint_ahead(std::span<const Sprite> sprites, bool thread) {
  Work& w = *work_;
  std::lock_guard lock(w.mu);
  if (w.holders++ == 0) {
    w.queue_all(sprites);
    w.threaded = thread && kThreads;
    if (w.threaded) {
      try {
        w.thread = std::thread([&w] { w.run(); });
      } catch (const std::system_error&) {
        w.threaded = false;  // no thread to be had (low on memory): painted as first drawn
      }
    }
  }
  return Ahead(this);
}

bool FrameStore::painting_ahead() const {
  Work& w = *work_;
  std::lock_guard lock(w.mu);
  if (w.holders == 0) return false;
  if (w.current || !w.next.empty()) return true;
  // The rest may hold only frames painted already.
  for (const Job& j : w.rest)
    if (j.generation == w.generation && !w.is_claimed(j.sprite, j.frame)) return true;
  return false;
}

void FrameStore::stop_ahead() {
  Work& w = *work_;
  {
    std::lock_guard lock(w.mu);
    if (w.holders > 0 && --w.holders > 0) return;
    w.stopping = true;
    w.next.clear();
    w.rest.clear();
    w.wake.notify_all();
  }
  if (w.thread.joinable()) w.thread.join();
  std::lock_guard lock(w.mu);
  w.stopping = false;
}

FrameStore::Ahead::Ahead(Ahead&& o) noexcept : store_(o.store_) { o.store_ = nullptr; }

FrameStore::Ahead& FrameStore::Ahead::operator=(Ahead&& o) noexcept {
  if (this != &o) {
    if (store_) store_->stop_ahead();
    store_ = o.store_;
    o.store_ = nullptr;
  }
  return *this;
}

FrameStore::Ahead::~Ahead() {
  if (store_) store_->stop_ahead();
}

FrameStore::Memory FrameStore::memory(std::span<const Sprite> sprites) const {
  Memory m;
  for (const Sprite& s : sprites)
    for (const PixmapPtr& f : s.frames)
      if (f) m.frames += f->px.size();
  for (const auto& v : work_->slots)
    for (const Work::Slot& slot : v) m.packed += slot.packed.bytes.size() + slot.change.px.size();
  return m;
}

}  // namespace eng
