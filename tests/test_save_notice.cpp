// A run that cannot save: the game plays on from what it could read, the save is left as it
// was, and the player is told once, on screen and on stderr. The game's end waits for writes
// still on their way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "file_faults.hpp"
#include "game/core/avisoguardar.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"
#include "game/tutorial/tutorial.hpp"
#include "scenario.hpp"

namespace {

namespace fs = std::filesystem;
using game::avisoguardar;

std::string b64(const char* decimal) { return eng::base64_encode(decimal); }

TEST(SaveNotice, AnUnreadableSaveIsPlayedFromTheDefaultsAndShownOnce) {
  test::TempDir dir;
  fs::create_directory(dir.file("guardar.ini"));  // a folder where the save should be
  testing::internal::CaptureStderr();
  {
    test::Scenario s(test::scenario_options(dir.path, false));
    s.run(2);
    ASSERT_TRUE(s.find<avisoguardar>());
    EXPECT_GT(s.find<avisoguardar>()->mostrar, 0);
    EXPECT_TRUE(s.find<game::tutorial>()) << "a new player's defaults: the tutorial is pending";
    // Long enough for the notice to run out, whatever was left of it after the first two frames.
    s.run(game::kNoticeFrames);
    EXPECT_EQ(s.find<avisoguardar>()->mostrar, 0) << "shown briefly";
    // A restart within the same run must not bring the notice back, because it has already been
    // taken.
    s.world().restart_game();
    s.run(game::kNoticeFrames);
    EXPECT_EQ(s.find<avisoguardar>()->mostrar, 0) << "once a run";
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "yatai-crane: cannot read " + dir.file("guardar.ini") +
                     " (Is a directory); it is kept as it is; progress will not be saved\n");
  EXPECT_TRUE(fs::is_directory(dir.file("guardar.ini")));
  // Still empty, so no temporary file was put inside the folder either.
  EXPECT_TRUE(fs::is_empty(dir.file("guardar.ini")));
}

TEST(SaveNotice, ADamagedSaveIsPlayedFromWhatStillReadsAndTheRepairIsShownOnce) {
  test::TempDir dir;
  using std::string_literals::operator""s;
  // An octal escape takes at most three digits, so \000 is the NUL and the 2 after it is a
  // character of its own. The s suffix keeps the text beyond the NUL.
  const std::string damaged = "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n[guardar\0002]\nr=MTky\nn=MTU4NA==\n"s;
  std::ofstream(dir.file("guardar.ini"), std::ios::binary) << damaged;
  testing::internal::CaptureStderr();
  {
    test::Scenario s(dir.path, true);
    s.run(2);
    const game::constructor* c = s.find<game::constructor>();
    // 192 and 1584 come from the section with the NUL in its name, so it was read as guardar2.
    EXPECT_EQ(c->puntosrecord, 192);
    EXPECT_EQ(c->nivel, 1584);
    EXPECT_GT(s.find<avisoguardar>()->mostrar, 0);
    EXPECT_TRUE(s.find<avisoguardar>()->reparada);
    s.run(game::kNoticeFrames);
    EXPECT_EQ(s.find<avisoguardar>()->mostrar, 0) << "once";
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(eng::read_file(dir.file("guardar.ini.damaged")), damaged);
  const eng::IniFile repaired = eng::IniFile::parse(eng::read_file(dir.file("guardar.ini")).value_or(""));
  EXPECT_EQ(repaired.get("guardar2", "n"), b64("1584"));
  // The damaged text has no lgs section at all, so these 21 keys were added while the game
  // started.
  EXPECT_EQ(repaired.keys("lgs").size(), 21u) << "the boot's repair, as ever";
}

TEST(SaveNotice, AHealthySaveShowsNothing) {
  test::Scenario s;
  // Looks after every single frame, so a notice that came and went in between couldn't slip
  // through.
  for (int i = 0; i < 30; ++i) {
    s.run(1);
    EXPECT_EQ(s.find<avisoguardar>()->mostrar, 0);
  }
  EXPECT_EQ(game::save_problem(), "");
}

TEST(SaveNotice, StoredNumbersThatCannotBeRightReadAsTheDefaultOrTheCap) {
  test::TempDir dir;
  std::ofstream(dir.file("guardar.ini"))
      << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n[guardar2]\nn=" << b64("860000000000")
      << "\npt=" << b64("-5") << "\npft=" << b64("2.5") << "\nr=" << b64("1e300") << "\n";
  test::Scenario s(dir.path, true);
  s.run(1);
  const game::constructor* c = s.find<game::constructor>();
  // 860000000000 is a whole number that is merely too large, so it reads as the cap. The other
  // three are not plain digits ("-5", "2.5", "1e300") and fall back to 0; 1e300 is refused for its
  // spelling, not for its size.
  EXPECT_EQ(c->nivel, game::kMaxSaveValue);
  EXPECT_EQ(c->piezastotales, 0);
  EXPECT_EQ(c->perfectastotales, 0);
  EXPECT_EQ(c->puntosrecord, 0);
}

TEST(SaveNotice, TheGameEndWaitsForTheWriteOnItsWay) {
  test::TempDir dir;
  test::save_with_tutorials_done(dir.path);
  test::FileFault slow_disk(dir.path, test::Op::Count, 0, 0);
  // Held in an optional so that the game can be ended at a chosen point while the test goes on.
  std::optional<app::Session> game(test::scenario_options(dir.path, true));
  game->frame();
  // Lets the writes of the start finish first, so the write held below is the one of 321.
  game::flush_saves();
  slow_disk.hold_syncs(true);
  {
    game::SaveFile f;
    f.write("guardar2", "r", 321);
  }
  // Closing the game blocks this thread until the write is done, so the syncs must be released
  // from another one.
  std::thread disk([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    slow_disk.hold_syncs(false);
  });
  game.reset();  // the game closes while the write is held
  // Read without calling flush_saves, so 321 can be there only if closing the game waited for it.
  EXPECT_EQ(eng::IniFile::parse(eng::read_file(dir.file("guardar.ini")).value_or("")).get("guardar2", "r"),
            game::encode_save_value(321));
  // The thread uses slow_disk by reference and must end before that object goes away.
  disk.join();
}

}  // namespace
