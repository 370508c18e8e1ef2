/*
 * Runs a game from a fixed seed on a freshly reset save, the bot playing when autoplay is on, so
 * that benchmarks can reach the same stretch of play again. Asking for options resets the save
 * folder; a game built from them then advances by plain or timed frames, which share one frame
 * count.
 */
#include "busy_play.hpp"

#include <chrono>
#include <filesystem>

#include "engine/mixer.hpp"
#include "engine/world.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "scenario.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define YATAI_TOGGLE_COUNT() CALLGRIND_TOGGLE_COLLECT
#else
#define YATAI_TOGGLE_COUNT() (void)0
#endif

namespace bench {

// The folder is made once per process but emptied on each call, so asking again while an earlier
// game still uses it deletes that game's files.
const std::string& save_dir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "yatai-bench-XXXXXX").string();
    return std::string(mkdtemp(pattern.data()));
  }();
  // A run writes its records and reports there: every run starts again from the same save.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  test::save_with_tutorials_done(dir);
  return dir;
}

app::Options play_options_in(const std::string& save_folder, int display_w, int display_h) {
  app::Options o = test::scenario_options(save_folder);
  o.seed = kSeed;
  o.autoplay = true;
  o.display_w = display_w;
  o.display_h = display_h;
  return o;
}

app::Options play_options(int display_w, int display_h) {
  return play_options_in(save_dir(), display_w, display_h);
}

Game::Game(const app::Options& o)
    : opts_(o), rt_(opts_, opts_.data_dir, opts_.save_dir, clock_, input_) {
  audio_.resize(static_cast<size_t>(eng::kSamplesPerFrame) * 2);
  rt_.start();
}

Game::Game(const app::Options& o, app::Assets& assets)
    : opts_(o), rt_(opts_, assets, opts_.data_dir, opts_.save_dir, clock_, input_) {
  audio_.resize(static_cast<size_t>(eng::kSamplesPerFrame) * 2);
  rt_.start();
}

void Game::frame() {
  // The bot acts before the world's frame, so its input is already there for it.
  if (opts_.autoplay) bot_.play(world(), input_);
  world().frame();
  clock_.advance_frame();
  rt_.mixer().mix(audio_.data(), eng::kSamplesPerFrame);
  rt_.mixer().take_started();
  ++frames_;
}

// Adds to the totals in t without clearing them; the caller divides by its own frame count.
void Game::timed_frame(PartTimes& t) {
  using clock = std::chrono::steady_clock;
  const auto secs = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  if (opts_.autoplay) bot_.play(world(), input_);
  // Each call flips collection, so the two must stay paired.
  YATAI_TOGGLE_COUNT();
  const auto t0 = clock::now();
  world().frame_simulate();
  const auto t1 = clock::now();
  world().frame_draw();
  const auto t2 = clock::now();
  world().frame_finish();
  const auto t3 = clock::now();
  clock_.advance_frame();
  rt_.mixer().mix(audio_.data(), eng::kSamplesPerFrame);
  const auto t4 = clock::now();
  YATAI_TOGGLE_COUNT();
  rt_.mixer().take_started();
  ++frames_;
  // Finishing counts as steps though it follows the drawing: 2, 3, 1 and 4 ms give steps 3, record
  // 3, mix 4.
  t.steps += secs(t0, t1) + secs(t2, t3);
  t.record += secs(t1, t2);
  t.mix += secs(t3, t4);
}

// Never rewinds: at frame 50, asking for 40 does nothing.
void Game::run_to(long frame) {
  while (frames_ < frame) this->frame();
}

bool Game::busy() {
  const eng::World& w = world();
  const game::gancho2* claw = w.find<game::gancho2>();
  return claw && claw->sobre > 0 && w.count<game::fantasma>() >= 20;
}

}  // namespace bench
