// runtime.hpp -- everything one run of the game needs, shared by the window and the headless
// runner: the art, fonts and sounds, the canvas, the world with the game installed, and the
// game services.
#pragma once
#include <memory>
#include <string>

#include "app/options.hpp"
#include "art/sound_maker.hpp"
#include "engine/canvas.hpp"
#include "engine/feedback.hpp"
#include "engine/font.hpp"
#include "engine/game_services.hpp"
#include "engine/mixer.hpp"
#include "engine/path.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"

namespace app {

// The art, fonts and sounds. They never change after start-up, so a process makes them once
// (shared_assets) and every run in it shares them; benchmarks of the start-up make their own.
// The launch's order: the sounds are set going first (on worker threads, where there are
// any), then the fonts, the sprite table and the paths; the pictures are painted as the first
// frames draw them.
struct Assets {
  explicit Assets(const std::string& data_dir);
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;

  eng::SpriteBank sprites;
  eng::FontBank fonts;
  eng::Mixer mixer;
  eng::PathBank paths;
  std::unique_ptr<art::SoundMaker> sounds;  // after the mixer, so that it stops first
};
Assets& shared_assets(const std::string& data_dir);

class Runtime {
 public:
  // Sets the assets going (see Assets) and points the game at its files.
  // `data_dir` holds idiomas.ini.txt and fonts/; `save_dir` holds guardar.ini.
  Runtime(const Options& o, const std::string& data_dir, const std::string& save_dir,
          eng::Clock& clock, eng::Input& input);
  // The same with assets of the caller's, which must outlive the runtime.
  Runtime(const Options& o, Assets& assets, const std::string& data_dir,
          const std::string& save_dir, eng::Clock& clock, eng::Input& input);
  // Builds the first stage.
  void start();

  // The platform's vibration, sharing and install prompt for the game (null: the stand-in
  // that records the calls, which headless runs use); it must outlive the runtime's use.
  void use_feedback(eng::Feedback* f);
  eng::RecordedFeedback& recorded_feedback() { return recorded_; }

  eng::World& world() { return *world_; }
  eng::Mixer& mixer() { return assets_.mixer; }
  eng::Canvas& canvas() { return *canvas_; }

 private:
  const Options& opts_;
  Assets& assets_;
  std::unique_ptr<eng::Canvas> canvas_;
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<eng::GameServices> services_;
  eng::RecordedFeedback recorded_;
  eng::FrameStore::Ahead paint_ahead_;  // a player's run paints the art ahead of its first use
};

// The folder of the running program (its data files ship beside it).
std::string program_dir();
// The user's home: $HOME where it is an absolute path, else the user's home in the system's
// user database; empty when there is none.
std::string user_home_dir();
// The user's data folder for the save file (not created here: the save's start does that):
// $XDG_DATA_HOME/yatai-crane where XDG_DATA_HOME is an absolute path, else
// HOME/.local/share/yatai-crane, HOME being $HOME where it is absolute, else the user's home in
// the system's user database; empty when there is none.
std::string user_data_dir();

}  // namespace app
