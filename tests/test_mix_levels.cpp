#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/autoplay.hpp"
#include "app/runtime.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/mixer.hpp"
#include "game/play/gancho2.hpp"
#include "scenario.hpp"

namespace {

// The built-in player's first fever (the same for every seed): thirty shots and pieces
// raining onto the tower over the belts' and the claw's machinery, the loudest stretch of
// play. Its audio, recorded as the headless runner mixes it (one frame of samples a frame),
// stays under the limiter's knee from the launch to the fever's end: nothing is bent, let
// alone clipped. It is not quiet either.
TEST(MixLevels, AFeverLeavesHeadroomUnderTheLimiter) {
  test::TempDir dir;
  test::save_with_tutorials_done(dir.path);
  app::Options o = test::scenario_options(dir.path);
  o.seed = 7;
  eng::VirtualClock clock;
  eng::Input input;
  app::Runtime rt(o, o.data_dir, o.save_dir, clock, input);
  rt.start();
  app::Autoplayer bot;
  std::vector<float> out(2 * eng::kSamplesPerFrame);
  double peak = 0, fever_energy = 0;
  long fever_samples = 0;
  for (long frame = 1; frame <= 2100; ++frame) {
    bot.play(rt.world(), input);
    rt.world().frame();
    clock.advance_frame();
    rt.mixer().mix(out.data(), eng::kSamplesPerFrame);
    rt.mixer().take_started();
    const game::gancho2* claw = rt.world().find<game::gancho2>();
    const bool fever = claw && claw->sobre > 0;
    for (int i = 0; i < eng::kSamplesPerFrame; ++i) {
      const double x = out[2 * i];
      peak = std::max(peak, std::fabs(x));
      if (fever) fever_energy += x * x;
    }
    fever_samples += fever ? eng::kSamplesPerFrame : 0;
    if (fever_samples > 0 && !fever) break;
  }
  ASSERT_GT(fever_samples, 600 * eng::kSamplesPerFrame);  // ten seconds and more of fever
  const double rms = std::sqrt(fever_energy / fever_samples);
  EXPECT_LT(peak, eng::kLimiterKnee);
  EXPECT_GT(20 * std::log10(rms), -24.0);  // dBFS
  EXPECT_LT(20 * std::log10(rms), -15.0);
}

}  // namespace
