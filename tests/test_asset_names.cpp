// Sprite ids by name: a literal, a pointer, a string or a buffer written over all find the
// bank's id, the first time and every time after, however many names have been looked up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/name_index.hpp"
#include "game/core/assets.hpp"
#include "scenario.hpp"

namespace {

static_assert(eng::AssetName("spr_arroz").literal());
static_assert(eng::AssetName("spr_arroz").key() == eng::name_hash("spr_arroz"));

TEST(AssetNames, EveryWayOfNamingASpriteFindsTheBanksIdEveryTime) {
  test::Scenario s;
  const eng::SpriteBank& bank = s.world().sprites();
  const int arroz = bank.id("spr_arroz"), suelo = bank.id("spr_suelo");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(game::spr("spr_arroz"), arroz);
    EXPECT_EQ(game::spr("spr_suelo"), suelo);
    const char* pointer = round == 0 ? "spr_arroz" : "spr_suelo";
    EXPECT_EQ(game::spr(pointer), round == 0 ? arroz : suelo);
  }

  // One buffer holding a name after another: the same place, other texts.
  char buffer[64];
  for (int id = 0; id < bank.size(); ++id) {
    std::snprintf(buffer, sizeof buffer, "%s", bank.get(id).name.c_str());
    ASSERT_EQ(game::spr(buffer), id) << buffer;
  }

  // Every name from strings of its own, twice over: more names than are kept.
  const size_t n = static_cast<size_t>(bank.size()), copies = eng::NameIds::kSlots / 2 / n + 1;
  std::vector<std::string> names;
  names.reserve(n * copies);
  for (size_t copy = 0; copy < copies; ++copy)
    for (int id = 0; id < bank.size(); ++id) names.push_back(bank.get(id).name);
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_EQ(game::spr(names[i]), static_cast<int>(i % n)) << names[i];

  EXPECT_EQ(game::spr("spr_arroz"), arroz);
  EXPECT_DEATH(game::spr("spr_no_such_sprite"), "unknown sprite spr_no_such_sprite");
}

}  // namespace
