#include "engine/mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Mixes `frames` frames and returns the left channel (the right one is checked to match).
std::vector<float> pull(eng::Mixer& m, int frames) {
  std::vector<float> st(2 * frames);
  m.mix(st.data(), frames);
  std::vector<float> left(frames);
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(st[2 * i], st[2 * i + 1]);
    left[i] = st[2 * i];
  }
  return left;
}

// Samples on the mixer's step are kept exactly, so sums of them can be checked exactly.
std::vector<float> ramp(int n) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<float>(i + 1) / 1024;
  return v;
}

TEST(Mixer, RegistersAndFindsSoundsByName) {
  eng::Mixer m;
  const int a = m.add("snd_a", {0.1f}, true);
  const int b = m.add("snd_b", {0.2f}, false);
  EXPECT_NE(a, b);
  EXPECT_EQ(m.find("snd_b"), b);
  EXPECT_EQ(m.id("snd_a"), a);
  EXPECT_EQ(m.name(b), "snd_b");
  EXPECT_EQ(m.find("snd_zz"), -1);
  EXPECT_EQ(m.name(99), "");
  // Registering a name again replaces the sound under the same id.
  m.play(a);
  EXPECT_EQ(m.add("snd_a", {0.375f, 0.375f}, true), a);
  EXPECT_FALSE(m.playing(a));
  m.play(a);
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.375f);
}

TEST(MixerDeathTest, UnknownIdAbortsWithItsName) {
  eng::Mixer m;
  EXPECT_DEATH(m.id("snd_nope"), "unknown sound 'snd_nope'");
}

TEST(Mixer, OnceStopsAtTheEndAndALoopWraps) {
  eng::Mixer m;
  const int once = m.add("once", {0.125f, 0.25f, 0.375f}, true);
  const int loop = m.add("loop", {0.0625f, 0.03125f}, true);
  m.play(once);
  m.play(loop, true);
  const auto out = pull(m, 5);
  const float want[] = {0.1875f, 0.28125f, 0.4375f, 0.03125f, 0.0625f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
  EXPECT_FALSE(m.playing(once));
  EXPECT_TRUE(m.playing(loop));
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.03125f);  // the loop carries on across calls
}

TEST(Mixer, VoicesOfOneSoundSumAndStopTogether) {
  eng::Mixer m;
  const int a = m.add("a", std::vector<float>(10, 0.25f), true);
  const int b = m.add("b", std::vector<float>(10, 0.125f), true);
  m.play(a);
  pull(m, 2);
  m.play(a);
  m.play(b, true);
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.625f);
  m.stop(a);
  EXPECT_FALSE(m.playing(a));
  EXPECT_TRUE(m.playing(b));
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.125f);
  m.stop_all();
  EXPECT_FALSE(m.playing(b));
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.0f);
}

TEST(Mixer, FadeIsLinearAndLandsExactlyOnTime) {
  eng::Mixer m;
  const int s = m.add("s", std::vector<float>(100, 0.5f), true);
  m.play(s, true);
  // 50 ms is 2400 samples: three headless frames of 800.
  m.set_gain(s, 0.2, 50);
  EXPECT_DOUBLE_EQ(m.gain(s), 1.0);
  pull(m, eng::kSamplesPerFrame);
  EXPECT_NEAR(m.gain(s), 1.0 - 0.8 / 3, 1e-12);
  pull(m, eng::kSamplesPerFrame);
  const auto last = pull(m, eng::kSamplesPerFrame);
  EXPECT_EQ(m.gain(s), 0.2);
  EXPECT_NEAR(last.back(), 0.5f * (0.2f + 0.8f / 2400), 1e-6);
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.1f);
  // A fade runs whether or not the sound plays, and a new voice starts at the gain of the moment.
  m.stop(s);
  m.set_gain(s, 1.0, 1);  // 48 samples
  pull(m, 24);
  m.play(s);
  EXPECT_NEAR(pull(m, 1)[0], 0.5 * 0.6, 1e-6);
  pull(m, 100);
  EXPECT_EQ(m.gain(s), 1.0);
}

TEST(Mixer, SplittingTheStreamDoesNotChangeAFade) {
  eng::Mixer whole, parts;
  for (eng::Mixer* m : {&whole, &parts}) {
    const int s = m->add("s", ramp(900), true);
    m->play(s);
    m->set_gain(s, 0.0, 10);  // 480 samples
  }
  const auto a = pull(whole, 900);
  std::vector<float> b;
  for (int n : {1, 299, 180, 420}) {
    const auto p = pull(parts, n);
    b.insert(b.end(), p.begin(), p.end());
  }
  for (int i = 0; i < 900; ++i) EXPECT_FLOAT_EQ(a[i], b[i]) << i;
  EXPECT_FLOAT_EQ(a[479], 480.0f / 1024 * (1.0f / 480));
  EXPECT_EQ(a[480], 0.0f);
}

TEST(Mixer, GroupGainAppliesToEffectsOnly) {
  eng::Mixer m;
  const int fx = m.add("fx", std::vector<float>(4000, 0.25f), true);
  const int mus = m.add("mus", std::vector<float>(4000, 0.5f), false);
  m.play(fx, true);
  m.set_group_gain(0.0, 20);  // 960 samples
  EXPECT_DOUBLE_EQ(m.group_gain(), 1.0);
  EXPECT_NEAR(pull(m, 480).back(), 0.25 * (1 - 479.0 / 960), 1e-6);
  pull(m, 480);
  EXPECT_EQ(m.group_gain(), 0.0);
  m.play(mus, true);
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.5f);
  m.set_master_gain(0.5);
  m.set_group_gain(2.0);
  EXPECT_DOUBLE_EQ(m.master_gain(), 0.5);
  EXPECT_FLOAT_EQ(pull(m, 1)[0], 0.5f * (0.5f + 0.25f * 2));
}

TEST(Mixer, BadGainsReadAsSilence) {
  eng::Mixer m;
  const int s = m.add("s", std::vector<float>(10, 0.5f), true);
  m.play(s, true);
  for (double g : {-1.0, std::nan("")}) {
    m.set_gain(s, 1);
    m.set_gain(s, g, std::nan(""));
    EXPECT_EQ(m.gain(s), 0.0) << g;
    EXPECT_EQ(pull(m, 1)[0], 0.0f) << g;
  }
  // Unknown ids are ignored.
  m.play(42);
  m.set_gain(-1, 1);
  EXPECT_EQ(m.gain(42), 0.0);
  EXPECT_FALSE(m.playing(42));
}

TEST(Mixer, LoudPileUpsStayInsideFullScaleAndQuietSumsStayExact) {
  eng::Mixer m;
  const int s = m.add("s", {0.4375f, 0.5f, 0.55f, -5.0f}, true);
  m.play(s);
  m.play(s);
  const auto out = pull(m, 4);
  EXPECT_FLOAT_EQ(out[0], 0.875f);
  float last = 0.875f;
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(std::abs(out[i]), last);  // still rising: rounded, not flattened
    EXPECT_LT(std::abs(out[i]), 1.0f);
    last = std::abs(out[i]);
  }
  EXPECT_LE(std::abs(out[3]), 1.0f);
  EXPECT_LT(out[3], -0.99f);
}

// Sounds are kept as 16-bit samples: each rounds to the nearest step, full scale and beyond
// hold at the largest one, and NaN is silence.
TEST(Mixer, KeptSamplesRoundToTheStepAndHoldFullScale) {
  eng::Mixer m;
  const int s = m.add("s", {0.1f, 1.0f, -1.0f, 7.0f, -7.0f, std::nanf("")}, false);
  m.set_master_gain(0.5);  // under the limiter's knee
  m.play(s);
  const auto out = pull(m, 6);
  const float top = 32767 * eng::kSampleStep / 2;
  EXPECT_NEAR(out[0], 0.05f, eng::kSampleStep / 4);
  EXPECT_EQ(out[1], top);
  EXPECT_EQ(out[2], -0.5f);
  EXPECT_EQ(out[3], top);
  EXPECT_EQ(out[4], -0.5f);
  EXPECT_EQ(out[5], 0.0f);
}

TEST(Mixer, ReportsEachStartOnceInOrder) {
  eng::Mixer m;
  const int a = m.add("a", {0.1f}, true);
  const int b = m.add("b", {}, true);
  m.play(b);
  m.play(a, true);
  m.play(b);
  EXPECT_EQ(m.take_started(), (std::vector<int>{b, a, b}));
  EXPECT_TRUE(m.take_started().empty());
  EXPECT_FALSE(m.playing(b));  // an empty sound is heard as started, but has no voice
}

}  // namespace

// The stage object repeats its fade request every frame until the results screen opens: the
// fade must still take the time it was asked for.
TEST(MixerFade, RepeatingTheSameFadeKeepsItsPace) {
  eng::Mixer m;
  const int s = m.add("snd_loop", std::vector<float>(eng::kSampleRate, 0.5f), true);
  m.play(s, true);
  std::vector<float> out(static_cast<size_t>(eng::kSamplesPerFrame) * 2);
  for (int f = 0; f < 48; ++f) {  // 800 ms
    m.set_gain(s, 0.3, 800);
    m.mix(out.data(), eng::kSamplesPerFrame);
  }
  EXPECT_NEAR(m.gain(s), 0.3, 1e-9);
}
