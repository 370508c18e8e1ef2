// Fault injection: a game whose save calls fail, one at a time, at every open, read, write,
// sync and rename the run makes on its save, with a full disk, an I/O error or no permission.
// Whatever fails, the save on disk stays a whole one with all the player's progress, the game
// keeps playing, and the player is told once.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "file_faults.hpp"
#include "game/core/avisoguardar.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"
#include "scenario.hpp"

namespace {

using test::Op;

// The player's save, lacking only the music key, which the boot adds.
const std::string kOriginal =
    "[guardar1]\nidioma=MA==\nsonido=MQ==\ntutorial=MA==\ntutorialrecov=MA==\n\n"
    "[guardar2]\nr=MTAw\nn=NDAw\npt=NTAw\nct=Nw==\npft=ODA=\n\n[lgs]\nlg0=MQ==\nlg1=MQ==\n";

struct Outcome {
  bool fired = false;
  std::string file;     // the save on disk at the end
  std::string err;      // what the run printed on stderr
  bool shown = false;   // the notice was on screen
  double r = 0;         // the points record as the run knows it at the end
  long frames = 0;      // frames played
};

// Boots the game on the save (the boot's repair writes it), plays, saves a new record as
// the results screen would, and plays on.
Outcome play(Op op, int nth, int error) {
  test::TempDir dir;
  std::ofstream(dir.file("guardar.ini"), std::ios::binary) << kOriginal;
  Outcome o;
  testing::internal::CaptureStderr();
  {
    test::FileFault fault(dir.path, op, nth, error, "guardar.ini");
    {
      test::Scenario s(dir.path, true);
      const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++o.frames) {
          s.run(1);
          o.shown = o.shown || s.find<game::avisoguardar>()->mostrar > 0;
        }
      };
      step(5);
      game::flush_saves();
      {
        game::SaveFile f;
        f.write("guardar2", "r", 150);
      }
      game::flush_saves();
      o.r = game::SaveFile().read("guardar2", "r", 0);
      step(120);
      EXPECT_TRUE(s.find<game::constructor>()) << "the game plays on";
    }
    o.fired = fault.fired();
  }
  o.err = testing::internal::GetCapturedStderr();
  o.file = eng::read_file(dir.file("guardar.ini")).value_or("<none>");
  return o;
}

// The save after the boot's repair, and after the new record too.
std::string repaired(bool with_record) {
  eng::IniFile ini = eng::IniFile::parse(kOriginal);
  ini.set("guardar1", "musica", game::encode_save_value(1));
  if (with_record) ini.set("guardar2", "r", game::encode_save_value(150));
  return ini.serialize();
}

class SaveFaults : public testing::TestWithParam<Op> {};

TEST_P(SaveFaults, TheSaveStaysWholeTheGamePlaysOnAndThePlayerIsTold) {
  const Outcome clean = play(GetParam(), 0, 0);
  ASSERT_EQ(clean.file, repaired(true));
  ASSERT_EQ(clean.err, "");
  ASSERT_FALSE(clean.shown);
  int tried = 0;
  for (const int error : {ENOSPC, EIO, EACCES}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(test::op_name(GetParam())) + " number " + std::to_string(nth) +
                   " fails: " + std::strerror(error));
      const Outcome o = play(GetParam(), nth, error);
      if (!o.fired) break;  // the run makes fewer such calls
      ++tried;
      EXPECT_TRUE(o.file == kOriginal || o.file == repaired(false) || o.file == repaired(true))
          << o.file;
      EXPECT_EQ(o.r, 150) << "the run itself never loses what it wrote";
      EXPECT_EQ(o.frames, 125);
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
      EXPECT_TRUE(o.err.starts_with("yatai-crane: ")) << o.err;
      EXPECT_NE(o.err.find(std::strerror(error)), std::string::npos) << o.err;
      EXPECT_TRUE(o.shown);
      if (o.err.find("cannot read") != std::string::npos) {
        EXPECT_NE(o.err.find("progress will not be saved"), std::string::npos) << o.err;
      }
    }
  }
  EXPECT_GT(tried, 0);
  std::printf("%s: %d faults tried\n", test::op_name(GetParam()), tried);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFaults,
                         testing::Values(Op::Open, Op::Read, Op::Write, Op::Fsync, Op::Rename),
                         [](const auto& info) { return std::string(test::op_name(info.param)); });

}  // namespace
