#include "app/runtime.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "art/fonts.hpp"
#include "art/paths.hpp"
#include "art/sounds.hpp"
#include "art/sprites.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/language.hpp"
#include "game/core/save_file.hpp"
#include "game/game.hpp"
#include "platform/services/local_services.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {
namespace {

// glibc gives every thread that allocates a heap of its own, and what the sound workers, the
// painter and the save writer free there mostly stays with the process: they share one heap
// beside the game thread's instead (5-6 MB less at the peak, at 1080 x 1920).
void share_heaps() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace

Assets::Assets(const std::string& data_dir)
    : sounds(std::make_unique<art::SoundMaker>(mixer, art::SoundMaker::default_threads())) {
  mixer.set_output_level(art::kMixLevel);
  art::bake_fonts(fonts, data_dir);
  art::build_sprites(sprites);
  art::build_paths(paths);
}

Assets& shared_assets(const std::string& data_dir) {
  static Assets* assets = [&] {
    share_heaps();
    return new Assets(data_dir);
  }();
  return *assets;
}

Runtime::Runtime(const Options& o, const std::string& data_dir, const std::string& save_dir,
                 eng::Clock& clock, eng::Input& input)
    : Runtime(o, shared_assets(data_dir), data_dir, save_dir, clock, input) {}

Runtime::Runtime(const Options& o, Assets& assets, const std::string& data_dir,
                 const std::string& save_dir, eng::Clock& clock, eng::Input& input)
    : opts_(o), assets_(assets) {
  assets_.mixer.reset();
  game::g = game::Globals{};
  game::setup = game::Setup{};
  canvas_ = std::make_unique<eng::Canvas>(assets_.sprites, assets_.fonts);
  world_ = std::make_unique<eng::World>(*canvas_, assets_.mixer, clock, input, assets_.paths);
  world_->set_fixed_seed(o.seed);
  // Without worker threads (none in the build, or none to be had) the sounds are made between
  // frames, one a frame (and any one the game asks for first at once).
  if (assets_.sounds->workers() == 0)
    world_->add_idle_work([&sounds = *assets_.sounds] { return sounds.make_next(); });
  eng::Display& d = world_->display();
  d.display_w = d.surface_w = o.display_w;
  d.display_h = d.surface_h = o.display_h;

  game::set_save_dir(save_dir);
  game::set_data_dir(data_dir);
  services_ = std::make_unique<eng::LocalServices>(save_dir, o.services);
  game::install_assets(assets_.sprites, assets_.fonts, assets_.mixer);
  game::setup.services = services_.get();
  game::setup.feedback = &recorded_;
  game::setup.desktop_boot = o.desktop_boot;
  game::setup.hand_prompts = !o.headless;
  if (!o.lang.empty()) game::setup.os_language = o.lang;
  if (!o.headless) paint_ahead_ = assets_.sprites.paint_ahead();
}

void Runtime::use_feedback(eng::Feedback* f) { game::setup.feedback = f ? f : &recorded_; }

void Runtime::start() { game::start(*world_, {opts_.start_play}); }

std::string program_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::string user_home_dir() {
  const auto absolute = [](const char* path) { return path && path[0] == '/'; };
  if (const char* home = std::getenv("HOME"); absolute(home)) return home;
  // No usable HOME (a service, a stripped environment): the user's home in the system's list.
  std::vector<char> buf(16384);
  passwd pw{}, *found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !absolute(pw.pw_dir)) {
    return {};
  }
  return pw.pw_dir;
}

std::string user_data_dir() {
  // The XDG rules: a relative XDG_DATA_HOME is ignored, and so is a relative HOME here, since
  // either would put the save wherever the game happens to be started.
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const std::string home = user_home_dir(); !home.empty()) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (base / "yatai-crane").string();
}

}  // namespace app
