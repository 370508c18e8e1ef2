#include "art/sound_maker.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "art/sounds.hpp"
#include "engine/mixer.hpp"

namespace {

// The sounds a launch plays at once (the title's music and motor, looping) and soon after (a
// click), mixed for a few frames, exactly as they sound with every sound made beforehand.
std::vector<float> opening(eng::Mixer& m) {
  m.play(m.id("snd_tema3"), true);
  m.play(m.id("snd_motor4"), true);
  std::vector<float> out(2 * eng::kSamplesPerFrame), heard;
  for (int frame = 0; frame < 8; ++frame) {
    if (frame == 3) m.play(m.id("snd_click"));
    m.mix(out.data(), eng::kSamplesPerFrame);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  return heard;
}

TEST(SoundMaker, SoundsAskedForBeforeTheyAreMadeStartOnTimeAndSoundTheSame) {
  eng::Mixer made_first;
  art::build_sounds(made_first);
  const std::vector<float> want = opening(made_first);
  for (int threads : {0, 2}) {
    eng::Mixer m;
    art::SoundMaker maker(m, threads);
    for (int i = 0; i < art::sound_count(); ++i)
      EXPECT_EQ(m.find(art::sound_name(i)), made_first.find(art::sound_name(i))) << i;
    EXPECT_EQ(opening(m), want) << threads << " threads";
    EXPECT_TRUE(m.playing(m.id("snd_tema3")));
  }
}

TEST(SoundMaker, WithoutThreadsIdleWorkMakesTheRestOneAtATime) {
  eng::Mixer m;
  art::SoundMaker maker(m, 0);
  m.play(m.id("snd_click"));  // made at once, on demand
  int steps = 0;
  while (maker.make_next()) ++steps;
  EXPECT_TRUE(maker.done());
  EXPECT_EQ(steps, art::sound_count() - 1);
  EXPECT_FALSE(maker.make_next());
}

}  // namespace
