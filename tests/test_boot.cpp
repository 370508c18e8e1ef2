// The boot: the display fit in both framings, the save file's first-run defaults and repairs,
// and the settings it reads; the desktop boot's fixed picture and its game button.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "engine/mixer.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "scenario.hpp"

namespace {

// One screen size in one framing, with the view that fit_display must give for it as x, y, width
// and height.
struct FitCase {
  int w, h;
  bool play;
  eng::Rect view;
};

// At 9:16 the view is 270 x 480 in play and half that, 135 x 240, on the title. A taller screen
// keeps the width and gains height: 400 x 800 in play gives 270 x 800 / 400 = 540. A wider one
// keeps the height and gains width: 600 x 800 gives 480 x 600 / 800 = 360.
TEST(DisplayFit, MatchesTheTableForEveryAspect) {
  const FitCase cases[] = {
      {1080, 1920, false, {172, 350, 135, 240}}, {1080, 1920, true, {45, 110, 270, 480}},
      {400, 800, true, {45, 50, 270, 540}},      {400, 800, false, {172, 320, 135, 270}},
      {600, 800, true, {0, 110, 360, 480}},      {600, 800, false, {150, 350, 180, 240}},
  };
  for (const FitCase& c : cases) {
    eng::Display d;
    d.display_w = d.surface_w = c.w;
    d.display_h = d.surface_h = c.h;
    game::fit_display(d, c.play);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.play ? " play" : " title"));
    EXPECT_DOUBLE_EQ(d.view.x, c.view.x);
    EXPECT_DOUBLE_EQ(d.view.y, c.view.y);
    EXPECT_DOUBLE_EQ(d.view.w, c.view.w);
    EXPECT_DOUBLE_EQ(d.view.h, c.view.h);
    // The bottom edge stays put in both framings, so extra height appears at the top: 110 + 480,
    // 50 + 540 and 350 + 240 all make 590.
    EXPECT_DOUBLE_EQ(d.view.y + d.view.h, 590);
  }
  // Only the display size is set from here on, so fit_display itself has to bring the surface and
  // the port into line with it.
  eng::Display wide;
  wide.display_w = 600;
  wide.display_h = 800;
  game::fit_display(wide, true);
  EXPECT_DOUBLE_EQ(wide.port.w, 360);
  EXPECT_EQ(wide.surface_w, 600);
  eng::Display tall;
  tall.display_w = 400;
  tall.display_h = 800;
  game::fit_display(tall, true);
  EXPECT_DOUBLE_EQ(tall.port.h, 540);
}

TEST(DisplayFit, ButtonAreaLeavesThePauseStripAtTheTop) {
  eng::Display d;  // 1080 x 1920: 40 units of 480 are 160 pixels
  const eng::Rect a = game::button_area(d);
  EXPECT_DOUBLE_EQ(a.y, 160);
  EXPECT_DOUBLE_EQ(a.h, 1920 - 160);
  d.display_w = 400;
  d.display_h = 800;  // r = 540
  // 540 units over 800 pixels make the 40-unit strip about 59.26 pixels high, which is not a whole
  // number, hence the tolerance.
  EXPECT_NEAR(game::button_area(d).y, 40.0 * 800 / 540, 1e-9);
}

// Reads one saved number back. A missing key gives -1 and text that is not base64 gives -2; the
// tests save no negative numbers, so neither can pass for a value. Decoded text that does not
// start with a number makes std::stod throw.
double stored(const eng::IniFile& f, const char* section, const std::string& key) {
  const auto text = f.get(section, key);
  if (!text) return -1;
  const auto decoded = eng::base64_decode(*text);
  return decoded ? std::stod(*decoded) : -2;
}

TEST(Boot, FirstLaunchInSpanishWritesEveryDefault) {
  test::TempDir dir;
  app::Options o = test::scenario_options(dir.path, false);
  o.lang = "es";
  {
    // The session ends with this block, so the file is read only after the game has finished with
    // it.
    test::Scenario s(o);
    s.run(2);
    EXPECT_EQ(game::g.idioma, 1);
    EXPECT_EQ(game::g.sonido, 1);
    EXPECT_DOUBLE_EQ(game::g.anchura, 135);
    EXPECT_DOUBLE_EQ(game::g.winy, 350);
  }
  const eng::IniFile f = eng::IniFile::load(dir.file("guardar.ini"));
  for (const char* k : {"idioma", "sonido", "tutorial", "tutorialrecov", "musica"}) {
    EXPECT_EQ(stored(f, "guardar1", k), 1) << k;
  }
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(stored(f, "lgs", "lg" + std::to_string(i)), 0) << i;
  for (const char* k : {"r", "n", "pt", "ct", "pft"}) EXPECT_EQ(stored(f, "guardar2", k), 0) << k;
}

// Binary mode keeps line ends and stray bytes exactly as the test wrote them.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Boot, RepairsOnlyWhatIsMissingAndReadsTheSettings) {
  test::TempDir dir;
  // guardar1 without musica and with sound off; lgs without lg20; no guardar2.
  const std::string zero = eng::base64_encode("0"), one = eng::base64_encode("1");
  write_file(dir.file("guardar.ini"), "[guardar1]\nidioma=" + one + "\nsonido=" + zero +
                                          "\ntutorial=" + zero + "\ntutorialrecov=" + zero +
                                          "\n[lgs]\nlg0=" + eng::base64_encode("3") + "\n");
  {
    test::Scenario s(dir.path, false);
    s.run(1);
    EXPECT_EQ(game::g.sonido, 0);
    // The run asks for English, but the saved 1 wins over the option.
    EXPECT_EQ(game::g.idioma, 1);
    EXPECT_DOUBLE_EQ(s.world().audio().group_gain(), 0);
  }
  const eng::IniFile f = eng::IniFile::load(dir.file("guardar.ini"));
  EXPECT_EQ(stored(f, "guardar1", "musica"), 1);
  EXPECT_EQ(stored(f, "guardar1", "sonido"), 0);
  EXPECT_EQ(stored(f, "guardar1", "tutorial"), 0);
  EXPECT_EQ(stored(f, "lgs", "lg0"), 3);
  // The lgs section was there, so its gaps stay. On a first launch, with no such section, lg0 to
  // lg20 are all written.
  EXPECT_EQ(stored(f, "lgs", "lg20"), -1);  // not added by the boot
  EXPECT_EQ(stored(f, "guardar2", "pt"), 0);
}

TEST(Boot, GarbledSaveReadsAsDefaultsAndIsRepaired) {
  test::TempDir dir;
  // An unclosed section header behind two stray bytes, values that do not decode, then 5000 bytes
  // that are not text.
  std::string garbage = "\x01\xff[guardar1\nidioma=%%%\n[lgs]\nlg0=notbase64\n";
  garbage += std::string(5000, '\xfe');
  write_file(dir.file("guardar.ini"), garbage);
  {
    test::Scenario s(dir.path, true);
    s.run(3);
    EXPECT_EQ(game::g.idioma, 0);
    EXPECT_EQ(game::g.sonido, 1);
    EXPECT_DOUBLE_EQ(game::g.anchura, 270);  // the play framing of a play-again restart
  }
  const eng::IniFile f = eng::IniFile::load(dir.file("guardar.ini"));
  EXPECT_EQ(stored(f, "guardar2", "r"), 0);
  EXPECT_EQ(stored(f, "guardar1", "musica"), 1);
}

// The desktop boot: a 1080 x 1920 picture whatever the window it is shown in, the 9:16 fit, no
// sound, English; and the game button answers a click anywhere over the field.
TEST(DesktopBoot, FixedPictureAndTheButtonOverTheWholeField) {
  test::TempDir dir;
  test::save_with_tutorials_done(dir.path);
  app::Options o = test::scenario_options(dir.path, true);
  o.desktop_boot = true;
  o.display_w = 540;  // a window fitted to a smaller screen
  o.display_h = 960;
  o.lang = "es";
  test::Scenario s(o);
  s.run(2);
  const eng::Display& d = s.world().display();
  EXPECT_EQ(d.display_w, 1080);
  EXPECT_EQ(d.display_h, 1920);
  EXPECT_EQ(d.surface_w, 1080);
  EXPECT_EQ(d.surface_h, 1920);
  EXPECT_DOUBLE_EQ(game::g.winx, 45);  // the play framing of a play-again start
  EXPECT_DOUBLE_EQ(game::g.winy, 110);
  EXPECT_DOUBLE_EQ(game::g.anchura, 270);
  // The desktop boot overrides both the Spanish asked for above and the sound that a first launch
  // would turn on.
  EXPECT_EQ(game::g.idioma, 0);
  EXPECT_EQ(game::g.sonido, 0);
  EXPECT_DOUBLE_EQ(s.world().audio().master_gain(), 0);

  // The points lie within the play view, x 45 to 315 and y 110 to 590, some only 5 from an edge.
  // (60, 130) falls in the top strip that button_area leaves out, so here the button must cover
  // that too.
  const struct {
    double x, y;
  } points[] = {{50, 585}, {310, 585}, {180, 350}, {60, 130}, {300, 200}, {228, 300}};
  for (const auto& pt : points) {
    SCOPED_TRACE(testing::Message() << "click at " << pt.x << ", " << pt.y);
    s.touch(pt.x, pt.y, true);
    s.run(1);
    EXPECT_TRUE(s.world().input().held(eng::kKeyUp));
    s.touch(pt.x, pt.y, false);
    s.run(1);
    // Each click ends with the button up, so the next point cannot pass on a press left over from
    // this one.
    EXPECT_FALSE(s.world().input().held(eng::kKeyUp));
  }
}

}  // namespace
