// soak.cpp -- a long run: the built-in player plays session after session while the driver
// watches the live objects and the heap. Meant for the sanitizer build. Usage:
//   yatai-soak [--frames N] [--seed S] [--give-up F] [--tutorials]
// The player gives a session up after F frames of play (6000; 0 never), so that sessions
// follow each other. --tutorials starts from a new player's save (both tutorials pending); by
// default the player has done them. If the player leaves the results screen standing, the
// driver taps play again.
// Prints one line a session and a summary; exits 1 if the objects or the heap keep growing.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/headless.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "game/play/constructor.hpp"
#include "game/results/resultados.hpp"
#include "scenario.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define YATAI_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YATAI_SOAK_ASAN 1
#endif
#endif
#ifdef YATAI_SOAK_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's heap
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap now.
double heap_mb() {
#ifdef YATAI_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes() / 1048576.0;
#else
  return mallinfo2().uordblks / 1048576.0;
#endif
}

double rss_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

int live_objects(const eng::World& w) {
  int n = 0;
  for (int k = 0; k < eng::kind_count(); ++k) n += static_cast<int>(w.all_of(k).size());
  return n;
}

struct SessionEnd {
  long frame;
  int objects_max;  // the most live objects at once during the session
  double heap, rss;
};

struct Sample {
  long frame;
  int objects;
  double heap;
};

}  // namespace

int main(int argc, char** argv) {
  long frames = 100000;
  unsigned long long seed = 1;
  long give_up = 6000;
  bool tutorials = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::atol(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--give-up" && i + 1 < argc) {
      give_up = std::atol(argv[++i]);
    } else if (a == "--tutorials") {
      tutorials = true;
    } else {
      std::fprintf(stderr, "usage: yatai-soak [--frames N] [--seed S] [--give-up F] [--tutorials]\n");
      return 2;
    }
  }

  std::string dir = (std::filesystem::temp_directory_path() / "yatai-soak-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 2;
  if (!tutorials) test::save_with_tutorials_done(dir);

  app::Options o;
  o.headless = true;
  o.seed = seed;
  o.save_dir = dir;
  o.data_dir = YATAI_BUILD_DIR;
  o.lang = "en";
  std::vector<SessionEnd> ends;
  std::vector<Sample> samples;  // every 1000 frames
  int objects_max = 0, objects_session = 0;
  {
    app::Session s(o);
    app::Autoplayer bot;
    bot.give_up_after(give_up);
    bool on_results = false;
    long results_idle = 0;  // frames the results screen has waited with its controls live
    int tap = 0;
    for (long f = 1; f <= frames; ++f) {
      bot.play(s.world(), s.input());
      // The results screen left standing: play again (its button's centre).
      const game::resultados* r = s.world().find<game::resultados>();
      results_idle = r && r->sacarb >= 194 && r->pulsar == 0 ? results_idle + 1 : 0;
      if (tap > 0 || results_idle > 600) {
        const eng::Rect& v = s.world().display().view;
        s.touch(180, v.y + v.h / 2 + 99, tap == 0);
        tap = tap == 0 ? 1 : 0;
        results_idle = 0;
      }
      s.frame();
      if (f % 30 == 0) objects_session = std::max(objects_session, live_objects(s.world()));
      if (f % 1000 == 0) samples.push_back({f, live_objects(s.world()), heap_mb()});
      const bool results = s.world().exists<game::resultados>();
      if (results && !on_results) {
        ends.push_back({f, objects_session, heap_mb(), rss_mb()});
        const SessionEnd& e = ends.back();
        std::printf("session %zu ended at frame %ld: %d objects at most, heap %.1f MB, rss %.1f MB\n",
                    ends.size(), e.frame, e.objects_max, e.heap, e.rss);
        std::fflush(stdout);
        objects_max = std::max(objects_max, objects_session);
        objects_session = 0;
      }
      on_results = results;
    }
    objects_max = std::max(objects_max, objects_session);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);

  // Bounded and flat: once the first session is over (its pictures painted, its sounds
  // heard, the pools grown), the last quarter of the run may hold no more than the half after
  // the warm-up did.
  const long warm = ends.empty() ? frames / 4 : std::max(ends.front().frame, frames / 4);
  const long middle = warm + (frames - warm) / 2;
  double early = 0, late = 0;
  int early_objects = 0, late_objects = 0;
  for (const Sample& x : samples) {
    if (x.frame > warm && x.frame <= middle) {
      early = std::max(early, x.heap);
      early_objects = std::max(early_objects, x.objects);
    } else if (x.frame > frames * 3 / 4) {
      late = std::max(late, x.heap);
      late_objects = std::max(late_objects, x.objects);
    }
  }
  std::printf("%ld frames, %zu sessions, %d live objects at most (%d after the warm-up, %d in the "
              "last quarter), heap after the warm-up %.1f MB, in the last quarter %.1f MB, rss "
              "%.1f MB\n",
              frames, ends.size(), objects_max, early_objects, late_objects, early, late, rss_mb());
  if (ends.size() < 2) {
    std::printf("fewer than two sessions: the player never came round again\n");
    return 1;
  }
  bool ok = true;
  if (late > early * 1.05 + 2) {
    std::printf("the heap keeps growing\n");
    ok = false;
  }
  if (late_objects > early_objects * 2 + 100) {
    std::printf("the live objects keep growing\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
