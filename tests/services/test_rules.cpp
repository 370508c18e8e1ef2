// The server's rules that need no server: names, periods, the level bound, the rank order,
// request decoding, rate limits, recovery codes and the choice of a precompressed file.
#include <gtest/gtest.h>

#include "services/boards.hpp"
#include "services/display_name.hpp"
#include "services/periods.hpp"
#include "services/rank_index.hpp"
#include "services/rate_limiter.hpp"
#include "services/requests.hpp"
#include "services/secrets.hpp"
#include "services/static_files.hpp"

namespace {

using namespace svc;

TEST(DisplayName, KeepsPrintableNamesTrimmedAndRefusesTheRest) {
  // The length limit counts characters, not bytes: 16 of ñ take 32 bytes and pass. Some literals
  // are split in two because a hex escape takes in every hex digit after it, so the b or c that
  // follows would become part of the escape.
  struct Case {
    const char* typed;
    const char* kept;  // nullptr: refused
  } cases[] = {
      {"Ana", "Ana"},
      {"  Ana María  ", "Ana María"},
      {"\xe3\x80\x80寿司\xc2\xa0", "寿司"},         // ideographic and no-break spaces trimmed
      {"1234567890123456", "1234567890123456"},      // 16 characters
      {"ñññññññññññññññññ", nullptr},                // 17
      {"ñññññññññññññññ", "ñññññññññññññññ"},        // 16 of two bytes each
      {"👩‍🍳 chef", "👩‍🍳 chef"},                     // the emoji joiner stays
      {"", nullptr},
      {"   ", nullptr},
      {"a\tb", nullptr},
      {"a\nb", nullptr},
      {"abc\xe2\x80\xae" "cba", nullptr},            // right-to-left override
      {"\xe2\x81\xa6x", nullptr},                    // left-to-right isolate
      {"a\xe2\x80\x8b" "b", nullptr},                // zero-width space
      {"\xc2\x85", nullptr},                         // a C1 control
      {"\xff\xfe", nullptr},                         // not UTF-8
      {"\xc0\xaf", nullptr},                         // overlong slash
      {"\xed\xa0\x80", nullptr},                     // a surrogate
      {"\xe2\x82", nullptr},                         // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string why;
    const auto kept = clean_display_name(c.typed, &why);
    if (c.kept) {
      ASSERT_TRUE(kept) << why;
      EXPECT_EQ(*kept, c.kept);
    } else {
      // A refusal has to come with a reason, whatever the cause; the wording is left open here.
      EXPECT_FALSE(kept);
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(Periods, WeeksStartOnMondayAndDaysAtMidnightUtc) {
  // Sunday 2027-01-03 23:59:59.999 and Monday 2027-01-04 00:00 UTC.
  const std::int64_t sunday_late = *parse_day("2027-01-04") * 86'400'000 - 1;
  const std::int64_t monday = sunday_late + 1;
  // A key is the period's letter and its first day. The Sunday still belongs to the week begun six
  // days earlier, so its key carries the old year.
  EXPECT_EQ(period_at(Period::Week, sunday_late).key(), "w2026-12-28");
  EXPECT_EQ(period_at(Period::Week, monday).key(), "w2027-01-04");
  EXPECT_EQ(period_at(Period::Day, sunday_late).key(), "d2027-01-03");
  EXPECT_EQ(period_at(Period::Day, monday).key(), "d2027-01-04");
  EXPECT_EQ(period_at(Period::All, monday).key(), "all");
  EXPECT_EQ(time_text(period_at(Period::Week, sunday_late).next_reset()), "2027-01-04T00:00:00.000Z");
  // Five milliseconds into the day, the reset is still the following midnight: it is counted from
  // the start of the period, not from the moment asked about.
  EXPECT_EQ(time_text(period_at(Period::Day, monday + 5).next_reset()), "2027-01-05T00:00:00.000Z");
  // The all-time period never ends, and -1 says so; callers must not format it as a time.
  EXPECT_EQ(period_at(Period::All, monday).next_reset(), -1);
  // A week is named by its Monday only; dates that do not exist are no period.
  EXPECT_TRUE(period_starting(Period::Week, "2026-12-28"));
  EXPECT_FALSE(period_starting(Period::Week, "2026-12-29"));
  EXPECT_FALSE(period_starting(Period::Day, "2027-02-29"));
  EXPECT_TRUE(period_starting(Period::Day, "2028-02-29"));
  // The input is in milliseconds: 1,800,000,000 whole seconds make the date and time, and the
  // remaining 123 are the fraction.
  EXPECT_EQ(time_text(1'800'000'000'123), "2027-01-15T08:00:00.123Z");
}

// The level is points * 11 / 400, rounded down: 36 points give 396 and no level, 37 give 407 and
// the first.
TEST(LevelBound, ElevenExperienceAPointAtMost) {
  EXPECT_EQ(max_level_for_points(0), 0);
  EXPECT_EQ(max_level_for_points(36), 0);   // 396 experience
  EXPECT_EQ(max_level_for_points(37), 1);   // 407
  EXPECT_EQ(max_level_for_points(182), 5);  // 2002
  // The expected value divides before it multiplies, which keeps the numbers smaller. Both orders
  // agree only while the division by 400 leaves at most 36, since 37 * 11 already makes another
  // level.
  EXPECT_EQ(max_level_for_points(kMaxValue * 1000), kMaxValue * 1000 / 400 * 11);
}

TEST(RankIndex, RanksByValueThenTheEarlierPost) {
  RankIndex ix;
  // player, value, posted_at, seq
  ix.apply({1, 100, 50, true, 1, 0});
  ix.apply({2, 300, 60, true, 2, 0});
  ix.apply({3, 100, 40, true, 3, 0});  // ties player 1, posted earlier
  ix.apply({4, 200, 10, true, 4, 0});
  // The page of 100 is larger than the index, so this lists every player in rank order, read
  // afresh at each call.
  const auto ranks = [&] {
    std::vector<std::int64_t> out;
    for (const RankEntry& e : ix.page(0, 100)) out.push_back(e.player);
    return out;
  };
  // 300 and 200 lead; of the two at 100, player 3 posted at 40 and player 1 at 50, so 3 comes
  // first although it was applied later.
  EXPECT_EQ(ranks(), (std::vector<std::int64_t>{2, 4, 3, 1}));
  EXPECT_EQ(ix.find(3)->rank, 3);
  EXPECT_EQ(ix.find(1)->rank, 4);
  EXPECT_FALSE(ix.find(9));
  // An older change arriving late is ignored; a newer one moves the player.
  ix.apply({1, 999, 70, true, 0, 0});
  EXPECT_EQ(ix.find(1)->rank, 4);
  ix.apply({1, 250, 70, true, 5, 0});
  // The 250 replaces player 1's 100 instead of adding a second entry, and lands between 300 and
  // 200.
  EXPECT_EQ(ranks(), (std::vector<std::int64_t>{2, 1, 4, 3}));
  // Around a player: k above and below, cut at the ends.
  std::vector<std::int64_t> near;
  // Player 2 is first, so there is nobody above and only one neighbour below is returned.
  for (const RankEntry& e : ix.around(2, 1)) near.push_back(e.rank);
  EXPECT_EQ(near, (std::vector<std::int64_t>{1, 2}));
  near.clear();
  for (const RankEntry& e : ix.around(4, 1)) near.push_back(e.player);
  EXPECT_EQ(near, (std::vector<std::int64_t>{1, 4, 3}));
  // Offsets count from 0 and ranks from 1, so offset 2 begins at rank 3. An offset equal to the
  // size gives an empty page, not an error.
  EXPECT_EQ(ix.page(2, 10).front().rank, 3);
  EXPECT_TRUE(ix.page(4, 10).empty());
  ix.remove(2);
  EXPECT_EQ(ix.size(), 3);
  // Ranks close up after a removal: player 1 was second behind player 2.
  EXPECT_EQ(ix.find(1)->rank, 1);
}

TEST(Requests, DecodesWhatIsValidAndSaysWhyNot) {
  EXPECT_TRUE(ok(decode_new_player("")));
  // The star applies to the name and not to ok: the name is optional inside a decoded request, and
  // it arrives already trimmed.
  EXPECT_EQ(*ok(decode_new_player(R"({"name":" Kai "})"))->name, "Kai");
  EXPECT_EQ(why(decode_new_player(R"({"nick":"Kai"})")), "unknown field \"nick\"");
  EXPECT_EQ(why(decode_new_player("[1]")), "body must be a JSON object");
  EXPECT_TRUE(ok(decode_nothing("")));
  EXPECT_TRUE(ok(decode_nothing(" { } ")));
  EXPECT_EQ(why(decode_nothing(R"({"seed":"7"})")), "unknown field \"seed\"");
  // The byte 0xff cannot occur in UTF-8, so the body fails as JSON before its name is looked at.
  EXPECT_EQ(why(decode_new_player("{\"name\":\"\xff\"}")), "body is not valid JSON");
  EXPECT_TRUE(ok(decode_sign_in(R"({"player":"12","secret":"xyzxyzxyzxyz"})")));
  EXPECT_FALSE(ok(decode_sign_in(R"({"player":12,"secret":"xyz"})")));
  EXPECT_FALSE(ok(decode_sign_in(R"({"player":"012","secret":"xyz"})")));
  EXPECT_FALSE(ok(decode_sign_in(R"({"player":"99999999999999999999","secret":"xyz"})")));

  EXPECT_EQ(ok(decode_score_post(Board::Experience, R"({"value":12})"))->value, 12);
  // Experience takes whole numbers from 1 up. The longest one is the largest unsigned 64-bit
  // value, which would turn into -1 if it were narrowed to a signed type unchecked.
  for (const char* bad : {R"({"value":0})", R"({"value":-3})", R"({"value":1.5})", R"({"value":"7"})",
                          R"({"value":1000000001})", R"({"value":18446744073709551615})", R"({})"}) {
    EXPECT_FALSE(ok(decode_score_post(Board::Experience, bad))) << bad;
  }
  EXPECT_EQ(why(decode_score_post(Board::Experience, R"({"value":3,"run":"AAAA"})")), "unknown field \"run\"");
  // The run is required where experience forbids it: a high score without one is refused.
  EXPECT_FALSE(ok(decode_score_post(Board::HighScore, R"({"value":3})")));
  EXPECT_EQ(ok(decode_score_post(Board::Daily, R"({"value":0,"run":"aGk="})"))->value, 0);  // a session of no points
  EXPECT_FALSE(ok(decode_score_post(Board::HighScore, R"({"value":3,"run":"not base64!"})")));
  // The decoded request holds the run's bytes, not the base64 text that was sent.
  EXPECT_EQ(*ok(decode_score_post(Board::HighScore, R"({"value":3,"run":"aGk="})"))->run, "hi");
  // The body is nothing but spaces, yet the answer is about its size, so the length is checked
  // before any parsing.
  EXPECT_EQ(why(decode_score_post(Board::Experience, std::string(kMaxBody + 1, ' '))), "body is too large");

  // The moment is fixed, a Wednesday at midnight UTC, so the default and future periods below do
  // not depend on the real clock.
  const std::int64_t now = *parse_day("2027-01-06") * 86'400'000;
  // A multimap keeps a parameter given twice, which is how the repeated limit below can be noticed
  // and refused.
  const auto q = [&](std::multimap<std::string, std::string> p) {
    return decode_board_query(Board::Experience, p, now);
  };
  EXPECT_EQ(ok(q({{"period", "week"}}))->period.key(), "w2027-01-04");
  EXPECT_EQ(ok(q({{"period", "week"}, {"start", "2026-12-28"}}))->period.key(), "w2026-12-28");
  EXPECT_EQ(ok(q({{"limit", "100"}, {"offset", "5"}}))->limit, 100);
  // The limit runs from 1 to 100. A week must start on a Monday, a day may not lie in the future,
  // and a start alone is refused here even though the 4th is a Monday.
  for (const std::multimap<std::string, std::string>& bad :
       std::vector<std::multimap<std::string, std::string>>{{{"limit", "101"}},
                                                           {{"limit", "0"}},
                                                           {{"offset", "-1"}},
                                                           {{"k", "51"}},
                                                           {{"period", "month"}},
                                                           {{"period", "week"}, {"start", "2026-12-29"}},
                                                           {{"period", "day"}, {"start", "2027-01-07"}},
                                                           {{"start", "2027-01-04"}},
                                                           {{"limit", "5"}, {"limit", "6"}},
                                                           {{"sort", "asc"}}}) {
    EXPECT_FALSE(ok(q(bad))) << bad.begin()->first << "=" << bad.begin()->second;
  }
  // The daily board is read by day, today's unless a start names another.
  EXPECT_EQ(ok(decode_board_query(Board::Daily, {}, now))->period.key(), "d2027-01-06");
  // Unlike experience, this board takes a start without a period, because the day is its only one.
  EXPECT_EQ(ok(decode_board_query(Board::Daily, {{"start", "2027-01-02"}}, now))->period.key(), "d2027-01-02");
  EXPECT_FALSE(ok(decode_board_query(Board::Daily, {{"period", "all"}}, now)));

  EXPECT_TRUE(decode_idempotency_key("post-0001"));
  EXPECT_FALSE(decode_idempotency_key("short"));
  EXPECT_FALSE(decode_idempotency_key("has space in it"));
  EXPECT_TRUE(decode_bearer("Bearer abcdefghijklmnopqrstuvwxyz_-0123"));
  EXPECT_FALSE(decode_bearer("Basic abcdefghijklmnopqrstuvwxyz"));
  EXPECT_FALSE(decode_bearer("Bearer abc"));
}

TEST(Secrets, RecoveryCodesReadBackAsTypedAndSecretsAreLong) {
  // The rest of the test needs the set-up done, so a failure stops it here.
  ASSERT_TRUE(init_secrets());
  const std::string code = random_recovery_code();
  EXPECT_EQ(code.size(), 27u + 5u);
  std::string typed;
  // The code is retyped as a person might, in lower case with spaces for dashes. The cast to
  // unsigned char is needed because tolower is undefined for negative values.
  for (char c : code) typed += c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(normalize_recovery_code(typed), normalize_recovery_code(code));
  EXPECT_FALSE(normalize_recovery_code(code.substr(1)));
  EXPECT_FALSE(normalize_recovery_code(code + "U"));
  EXPECT_GE(base64_decode(random_token())->size(), 16u);  // 128 bits at least
  EXPECT_NE(random_token(), random_token());
  // Equal secrets must hash equally, since a hash is checked by comparing it with another; a
  // random salt in each call would break this.
  EXPECT_TRUE(equal_in_constant_time(hash_secret("a"), hash_secret("a")));
  EXPECT_FALSE(equal_in_constant_time(hash_secret("a"), hash_secret("b")));
}

TEST(RateLimiter, AllowsTheBurstThenTheRate) {
  RateLimiter r(2, 3);  // 2 a second, 3 at once
  int retry = 0;
  // The time is passed in, in milliseconds, so the test never sleeps and all three calls fall at
  // the same instant.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.allow("x", 1000, &retry));
  EXPECT_FALSE(r.allow("x", 1000, &retry));
  // The next call is due in half a second, and the wait is told in whole seconds, rounded up.
  EXPECT_EQ(retry, 1);
  EXPECT_TRUE(r.allow("y", 1000, &retry));  // another key has its own bucket
  // After 400 ms at 2 a second only 0.8 of a call has come back. The refusal costs nothing: 100 ms
  // later the whole one is there.
  EXPECT_FALSE(r.allow("x", 1400, &retry));
  EXPECT_TRUE(r.allow("x", 1500, &retry));  // half a second: one more
  // A rate and burst of 0 switch the limiter off; they do not mean that nothing is allowed.
  RateLimiter off(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.allow("x", 0, &retry));
}

// The two flags say whether a br and a gzip file exist. br wins whenever it exists and is
// accepted, wherever the header lists it; q=0 rules it out, and an empty result means the plain
// file.
TEST(StaticFiles, PicksTheBestEncodingTheClientTakes) {
  EXPECT_EQ(pick_encoding("gzip, deflate, br", true, true), "br");
  EXPECT_EQ(pick_encoding("gzip, deflate, br", false, true), "gzip");
  EXPECT_EQ(pick_encoding("gzip;q=0.5, br;q=0", true, true), "gzip");
  EXPECT_EQ(pick_encoding("identity", true, true), "");
  EXPECT_EQ(pick_encoding("", true, true), "");
  EXPECT_EQ(pick_encoding("*", true, false), "br");
}

}  // namespace
