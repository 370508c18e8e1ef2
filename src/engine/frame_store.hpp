// frame_store.hpp -- the painted frames of a sprite bank: painted when first drawn or ahead of
// that (on a thread of their own, or where there are no threads within a budget a frame), let
// go once they have not been drawn for a while and kept compact, unpacked when drawn again or
// made from an earlier frame of the same animation by what changes between them.
// The store is used from the game thread; only its painting thread works beside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/pixmap.hpp"

namespace eng {

struct Sprite;

class FrameStore {
 public:
  // Frames not drawn for this many frames are let go (their compact copy stays).
  static constexpr std::uint64_t kKeepFrames = 8;
  // A frame drawn again within this many frames of its last drawing, after it was let go, is
  // kept undrawn that long from then on, if all its sprite's frames take at most kRoundBytes:
  // small looping animations (belts, flashes, smoke) stay whole.
  static constexpr std::uint64_t kRoundFrames = 64;
  static constexpr std::size_t kRoundBytes = 1 << 20;
  // A frame let go is made again from one of the frames up to this many before it, if no one
  // else holds that one and the frames between change it only in part (an animation's frames
  // mostly do), rather than unpacked whole.
  static constexpr int kChainFrames = 3;
  // Without a thread, painting ahead takes up to this much of a frame: a frame likely to take
  // longer than what is left waits for the next, but the first of each frame is painted
  // whatever it takes.
  static constexpr double kBudgetMs = 2;

  FrameStore();
  ~FrameStore();  // stops painting ahead, if it still does
  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;

  // Frame i of sprite s (a sprite of the bank this store belongs to): as it is, unpacked, or
  // painted now (then its other frames are painted ahead before the rest). The pointer is
  // valid until the next begin_frame; a copy of it keeps the picture.
  const PixmapPtr& frame(const Sprite& s, int i);
  // Before each frame is drawn: takes in the frames painted ahead, lets go of those not drawn
  // for kKeepFrames, and without a thread paints ahead within kBudgetMs.
  void begin_frame(std::span<const Sprite> sprites);
  // Lets go of every frame: the sprites are to be painted at another density.
  void forget(std::span<const Sprite> sprites);

  // While at least one is held, every frame of the bank is painted ahead of its first use, in
  // the bank's order but the other frames of a sprite just drawn first: on a thread of its
  // own, or (without threads, or asked to) within kBudgetMs of each begin_frame. The first
  // handle decides which. A handle must not outlive its store.
  class Ahead {
   public:
    Ahead() = default;
    Ahead(Ahead&& o) noexcept;
    Ahead& operator=(Ahead&& o) noexcept;
    ~Ahead();

   private:
    friend class FrameStore;
    explicit Ahead(FrameStore* store) : store_(store) {}
    FrameStore* store_ = nullptr;
  };
  Ahead paint_ahead(std::span<const Sprite> sprites, bool thread = true);
  // Whether frames are still waiting to be painted ahead.
  bool painting_ahead() const;

  // Bytes held: frames as pixmaps, and frames kept compact (with what changes between them).
  struct Memory {
    std::size_t frames = 0, packed = 0;
  };
  Memory memory(std::span<const Sprite> sprites) const;

 private:
  struct Work;
  void stop_ahead();
  void take_painted(std::span<const Sprite> sprites);
  std::unique_ptr<Work> work_;
};

}  // namespace eng
