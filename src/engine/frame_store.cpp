#include "engine/frame_store.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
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

Pixmap paint(const Job& j) {
  Pixmap p(static_cast<int>(std::ceil(j.w * j.density)), static_cast<int>(std::ceil(j.h * j.density)));
  if (j.paint) j.paint(p, j.density, j.frame);
  return p;
}

Job job_for(const Sprite& s, int frame, std::uint64_t generation) {
  return {s.id, frame, s.painter, s.w, s.h, s.density, generation};
}

}  // namespace

struct FrameStore::Work {
  struct Slot {
    PackedPixmap packed;     // the frame kept compact, once painted
    bool ready = false;      // packed holds it
    std::uint64_t used = 0;  // the frame it was last asked for in
  };
  struct Painted {
    int sprite, frame;
    std::uint64_t generation;
    PackedPixmap packed;
  };

  // The game thread's: the slots by sprite id and frame, and the frame count.
  std::vector<std::vector<Slot>> slots;
  std::uint64_t now = 1;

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
  slot.used = w.now;
  if (held) return held;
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
  held = std::make_shared<Pixmap>(unpack(slot.packed));
  return held;
}

void FrameStore::begin_frame(std::span<const Sprite> sprites) {
  Work& w = *work_;
  ++w.now;
  take_painted(sprites);
  for (const Sprite& s : sprites) {
    if (s.store != this || static_cast<size_t>(s.id) >= w.slots.size()) continue;
    std::vector<Work::Slot>& slots = w.slots[static_cast<size_t>(s.id)];
    for (size_t f = 0; f < s.frames.size() && f < slots.size(); ++f) {
      PixmapPtr& held = s.frames[f];
      if (!held) continue;
      // A frame in a display list was drawn lately, even if the canvas took it without asking
      // the store; one in none may go once it has not been drawn for a while, as its compact
      // copy stays.
      if (held.use_count() > 1) {
        slots[f].used = w.now;
      } else if (slots[f].ready && slots[f].used + kKeepFrames < w.now) {
        held.reset();
      }
    }
  }
  {
    std::lock_guard lock(w.mu);
    if (w.holders == 0 || w.threaded) return;
  }
  // Without a thread: painting ahead within the budget.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    std::optional<Job> job;
    {
      std::lock_guard lock(w.mu);
      if (w.holders == 0) return;
      job = w.take_job();
    }
    if (!job) return;
    {
      PackedPixmap packed = pack(paint(*job));
      std::lock_guard lock(w.mu);
      w.painted.push_back({job->sprite, job->frame, job->generation, std::move(packed)});
    }
    take_painted(sprites);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (spent.count() >= kBudgetMs) return;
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
    if (w.threaded) w.thread = std::thread([&w] { w.run(); });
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
    for (const Work::Slot& slot : v) m.packed += slot.packed.bytes.size();
  return m;
}

}  // namespace eng
