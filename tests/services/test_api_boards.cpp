// Achievements and the boards through the real server: idempotent unlocks and their share,
// level posts bounded by the player's verified runs, ranks with ties, pages, the entries around
// a player, periods, and posts that count once.
#include "api_fixture.hpp"

#include <string>

namespace {

using test::json;
using test::Player;
using test::Reply;

// The rank and share checks need exact totals, such as 2 players or 13 ranked, so each test has to
// start with no players but those it signs up.
class Boards : public test::ServerTest {
 protected:
  // A player whose verified runs reach `level`.
  Player player_reaching(const std::string& name, int level) {
    // signup() returns an empty Player when the server refuses, so a failure here shows up later,
    // as calls without a token.
    Player p = api().signup(name);
    // Level n needs n * 400 / 11 points; adding 10 before the integer division rounds it up, and
    // the last 1 is a point to spare. Level 5: 2000 / 11 is 181.8, so 182, and 183 are granted.
    grant_points(p, (level * 400 + 10) / 11 + 1);
    return p;
  }
};

TEST_F(Boards, AnUnlockIsIdempotentAndReadsWithItsShare) {
  const Player a = api().signup("A"), b = api().signup("B");
  const Reply first = api().call("PUT", "/v1/me/achievements/achievement_7", a.token, json::object());
  ASSERT_EQ(first.status, 200);
  EXPECT_TRUE(first.body["new"]);
  const Reply again = api().call("PUT", "/v1/me/achievements/achievement_7", a.token, json::object());
  // The second PUT still succeeds but reports nothing new, and the time of the first unlock stays,
  // so a client may resend without moving it.
  EXPECT_FALSE(again.body["new"]);
  EXPECT_EQ(again.body["unlocked_at"], first.body["unlocked_at"]);
  EXPECT_EQ(api().call("PUT", "/v1/me/achievements/achievement_21", a.token, json::object()).status, 404);
  // The id has to match exactly: a zero before the 7 is not read as achievement_7.
  EXPECT_EQ(api().call("PUT", "/v1/me/achievements/achievement_07", a.token, json::object()).status, 404);

  const Reply mine = api().call("GET", "/v1/achievements", a.token);
  ASSERT_EQ(mine.status, 200);
  ASSERT_EQ(mine.body["achievements"].size(), 20u);
  EXPECT_EQ(mine.body["players"], 2);
  // The list is in number order, so achievement_7 is at index 6. One holder among two players
  // gives the share of 0.5.
  const json& seven = mine.body["achievements"][6];
  EXPECT_EQ(seven["id"], "achievement_7");
  EXPECT_EQ(seven["unlocked_at"], first.body["unlocked_at"]);
  EXPECT_DOUBLE_EQ(seven["share"].get<double>(), 0.5);
  // `unlocked_at` has three forms: a time when the caller holds the achievement, null when a
  // signed-in caller does not, and no key at all without a token.
  EXPECT_TRUE(mine.body["achievements"][0]["unlocked_at"].is_null());
  EXPECT_TRUE(api().call("GET", "/v1/achievements", b.token).body["achievements"][6]["unlocked_at"].is_null());
  EXPECT_FALSE(api().call("GET", "/v1/achievements").body["achievements"][6].contains("unlocked_at"));
}

TEST_F(Boards, LevelsStayWithinTheReachOfVerifiedRuns) {
  const Player p = api().signup("P");
  const std::string recorded = test::recorded_run(1001);
  // 182 is 5 * 400 / 11 rounded up, the least that reaches level 5, and level 6 would need 219.
  // One point less from either the grant or the run would leave the reach at 4, so the check below
  // also proves that the run's points were counted.
  grant_points(p, 182 - test::points_of(recorded));  // with the run's, 182 points: level 5
  const Reply run = post_run(p, recorded, "run-00001");
  ASSERT_EQ(run.status, 202);
  EXPECT_EQ(run.body["state"], "pending");
  // The run is pending when posted, so the reach is read only after the verdict; its points count
  // once it is verified.
  ASSERT_EQ(decided(p, run.body)["state"], "verified");
  EXPECT_EQ(api().call("GET", "/v1/me", p.token).body["level_reach"], 5);

  const Reply beyond = post(p, "experience", 6, "level-0006");
  // A refused post is still created, hence 201: the outcome is in `state` and `code`, and a client
  // that looks at the status alone would take it for accepted.
  EXPECT_EQ(beyond.status, 201);
  EXPECT_EQ(beyond.body["state"], "refused");
  EXPECT_EQ(beyond.body["code"], "level");
  EXPECT_NE(beyond.body["reason"].get<std::string>().find("(5)"), std::string::npos);
  const Reply within = post(p, "experience", 5, "level-0005");
  EXPECT_EQ(within.body["state"], "accepted");
  EXPECT_EQ(within.body["rank"], 1);
  const json board = api().call("GET", "/v1/boards/experience").body;
  EXPECT_EQ(board["ranked"], 1);
  EXPECT_EQ(board["entries"][0]["value"], 5);
  EXPECT_TRUE(board["entries"][0]["verified"]);
  EXPECT_FALSE(board["entries"][0].contains("post"));  // a level has no run to watch
  // A high score must carry its run; a level must not.
  EXPECT_EQ(api().call("POST", "/v1/boards/high-score/posts", p.token, json{{"value", 9}}, "run-00002").status, 400);
  // Accepted although it is below the player's best of 5: a post is judged by the reach, not by
  // whether it improves the rank.
  EXPECT_EQ(api().call("POST", "/v1/boards/board_level/posts", p.token, json{{"value", 1}}, "level-0001").body["state"],
            "accepted");  // the game's own id names the same board
}

TEST_F(Boards, APostCountsOnceWhateverTheRetries) {
  const Player p = player_reaching("P", 10);
  const Reply first = post(p, "experience", 4, "retry-0001");
  ASSERT_EQ(first.status, 201);
  for (int i = 0; i < 3; ++i) {
    const Reply again = post(p, "experience", 4, "retry-0001");
    // 201 for the first post, 200 for its replay, which carries the id of the first and creates
    // nothing.
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(again.body["replayed"]);
    EXPECT_EQ(again.body["post"], first.body["post"]);
  }
  // Level 9 is within the reach of 10, so the 422 is about the key being used again with other
  // content, not about the level.
  EXPECT_EQ(post(p, "experience", 9, "retry-0001").status, 422);  // the key with another post
  EXPECT_EQ(api().call("POST", "/v1/boards/experience/posts", p.token, json{{"value", 4}}).status, 400);
  EXPECT_EQ(api().call("POST", "/v1/boards/experience/posts", p.token, json{{"value", 4}}, "bad key").status, 400);
  // A run's points count once: a retried run post adds nothing to the reach.
  const std::string recorded = test::recorded_run(1001);
  const Reply run = post_run(p, recorded, "run-big-01");
  // The retry comes before the verdict is waited for, while the first post may still be pending.
  // Were it a second post, the run's points could be added twice to the total read below.
  EXPECT_EQ(post_run(p, recorded, "run-big-01").status, 200);
  ASSERT_EQ(decided(p, run.body)["state"], "verified");
  // The grant for level 10 is 4010 / 11 + 1 = 365 points, so the total has to be 365 plus the
  // run's points, once.
  EXPECT_EQ(api().call("GET", "/v1/me", p.token).body["verified_points"],
            test::points_of(recorded) + (10 * 400 + 10) / 11 + 1);
}

TEST_F(Boards, RanksPagesAndTheEntriesAroundAPlayer) {
  // Twelve players; levels 1..12, and a tie at 12 posted later by the thirteenth.
  std::vector<Player> players;
  for (int i = 1; i <= 13; ++i) {
    // Every player gets the reach for level 12, 438 points, even those who post less; P1 needs it
    // to post 12 near the end.
    players.push_back(player_reaching("P" + std::to_string(i), 12));
    const Reply r = post(players.back(), "experience", std::min(i, 12), "level-000" + std::to_string(i));
    // value() gives "" when the key is missing, so a reply without a state fails here with its
    // status and body printed.
    ASSERT_EQ(r.body.value("state", ""), "accepted") << r.status << " " << r.body.dump();
  }
  const json top = api().call("GET", "/v1/boards/experience?limit=3").body;
  EXPECT_EQ(top["ranked"], 13);
  ASSERT_EQ(top["entries"].size(), 3u);
  EXPECT_EQ(top["entries"][0]["name"], "P12");  // the earlier of the two at 12
  EXPECT_EQ(top["entries"][1]["name"], "P13");
  EXPECT_EQ(top["entries"][2]["rank"], 3);
  // Offset 10 skips ranks 1 to 10, leaving 11, 12 and 13: P3, P2 and P1. A page past the end is
  // cut short, not refused.
  const json page = api().call("GET", "/v1/boards/experience?offset=10&limit=100").body;
  ASSERT_EQ(page["entries"].size(), 3u);
  EXPECT_EQ(page["entries"][0]["rank"], 11);
  EXPECT_EQ(page["entries"][2]["name"], "P1");
  // A limit of 100 was accepted just above; 101 is refused and not lowered to 100.
  EXPECT_EQ(api().call("GET", "/v1/boards/experience?limit=101").status, 400);

  // Below the tie, player i has rank 14 - i, so P6 is 8th. With k=2 the entries are ranks 6 to 10,
  // P8 to P4, and P6 is in the middle at index 2.
  const json near = api().call("GET", "/v1/boards/experience/around-me?k=2", players[5].token).body;  // P6
  ASSERT_EQ(near["entries"].size(), 5u);
  EXPECT_EQ(near["me"]["rank"], 8);
  EXPECT_EQ(near["entries"][0]["rank"], 6);
  EXPECT_EQ(near["entries"][2]["name"], "P6");
  const json last = api().call("GET", "/v1/boards/experience/around-me?k=2", players[0].token).body;
  EXPECT_EQ(last["entries"].size(), 3u);  // nothing below the last
  EXPECT_EQ(api().call("GET", "/v1/boards/experience/around-me").status, 401);
  const Player newcomer = api().signup("New");
  const json unranked = api().call("GET", "/v1/boards/experience/around-me", newcomer.token).body;
  EXPECT_TRUE(unranked["me"].is_null());
  EXPECT_TRUE(unranked["entries"].empty());
  // A better level moves the player up; a worse one leaves the best.
  post(players[0], "experience", 12, "lvl-again-1");
  // P2 had level 2; the later post of 1 must not replace it, which the read with k=0 below checks.
  post(players[1], "experience", 1, "lvl-lower-2");
  const json moved = api().call("GET", "/v1/boards/experience?limit=4").body;
  EXPECT_EQ(moved["entries"][2]["name"], "P1");
  EXPECT_EQ(api().call("GET", "/v1/boards/experience/around-me?k=0", players[1].token).body["me"]["value"], 2);
  EXPECT_EQ(api().call("GET", "/v1/boards/nope").status, 404);
}

TEST_F(Boards, EachPeriodIsItsOwnBoardWithItsReset) {
  const Player p = player_reaching("P", 3);
  post(p, "experience", 3, "lvl-000003");
  const json boards = api().call("GET", "/v1/boards").body;
  ASSERT_EQ(boards["boards"].size(), 3u);
  EXPECT_EQ(boards["boards"][0]["id"], "high-score");
  EXPECT_EQ(boards["boards"][0]["game_id"], "board_points");
  EXPECT_EQ(boards["boards"][2]["id"], "daily");
  EXPECT_TRUE(boards["boards"][2]["game_id"].is_null());
  EXPECT_EQ(boards["boards"][2]["periods"].size(), 1u);  // one period a day
  // One post has to appear in all three periods; nothing is posted for each of them separately.
  for (const char* period : {"all", "week", "day"}) {
    const json b = api().call("GET", std::string("/v1/boards/experience?period=") + period).body;
    EXPECT_EQ(b["ranked"], 1) << period;
    EXPECT_EQ(b["period"], period);
  }
  const json week = api().call("GET", "/v1/boards/experience?period=week").body;
  const json day = api().call("GET", "/v1/boards/experience?period=day").body;
  EXPECT_TRUE(api().call("GET", "/v1/boards/experience").body["next_reset"].is_null());
  // Timestamps of this fixed-width form sort as text in time order. On a Sunday both resets fall
  // at the same midnight, and the "~" added to the week's makes the strict comparison hold for
  // equal times too.
  EXPECT_LT(day["next_reset"].get<std::string>(), week["next_reset"].get<std::string>() + "~");
  // The first 10 characters are the date, so what is left shows a reset at exactly midnight UTC.
  EXPECT_EQ(day["next_reset"].get<std::string>().substr(10), "T00:00:00.000Z");
  // Last week's board is still there to read, empty here; a week must start on a Monday.
  const json last = api().call("GET", "/v1/boards/experience?period=week&start=2026-12-28").body;
  EXPECT_EQ(last["ranked"], 0);
  EXPECT_EQ(last["start"], "2026-12-28");
  EXPECT_EQ(api().call("GET", "/v1/boards/experience?period=week&start=2026-12-29").status, 400);
}

}  // namespace
