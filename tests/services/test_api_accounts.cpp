// Players through the real server: accounts, tokens, recovery, names, deletion, and one
// player's token against another's data.
#include "api_fixture.hpp"

namespace {

using test::json;
using test::Player;
using test::Reply;

// GoogleTest builds a new fixture object for each TEST_F. The tests count on a database with no
// other players in it: the deletion test expects 0 ranked and 0 players at its end, so an account
// left by another test would fail it.
class Accounts : public test::ServerTest {};

TEST_F(Accounts, ANewPlayerSignsInWithTheSecretAndNothingElse) {
  const Reply made = api().call("POST", "/v1/players", "", json{{"name", "  Kai  "}});
  // The test must stop here on a failure, since `made` is const: operator[] on a const json with a
  // missing key is undefined behaviour, not a null, and the lines below read the body freely.
  ASSERT_EQ(made.status, 201);
  EXPECT_EQ(made.body["name"], "Kai");
  const std::string id = made.body["player"], secret = made.body["secret"];
  // At 6 bits a character, 42 characters hold 252 bits, too few, and 43 hold 258.
  EXPECT_GE(secret.size(), 43u);  // 256 bits
  EXPECT_TRUE(made.body.contains("recovery_code"));

  const Reply me = api().call("GET", "/v1/me", made.body["token"]);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["name"], "Kai");

  const Reply again = api().call("POST", "/v1/sessions", "", json{{"player", id}, {"secret", secret}});
  ASSERT_EQ(again.status, 200);
  EXPECT_NE(again.body["token"], made.body["token"]);
  EXPECT_FALSE(again.body.contains("secret"));  // shown once, at creation
  EXPECT_FALSE(again.body.contains("recovery_code"));
  EXPECT_EQ(api().call("GET", "/v1/me", again.body["token"]).status, 200);

  std::string wrong = secret;
  // The replacement differs from whatever was there: an 'A' becomes 'B', anything else 'A'. An
  // early character is changed because, were the secret 32 bytes in base64, its 43rd character
  // would carry two spare bits, and a change there could decode to the same bytes.
  wrong[3] = wrong[3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(api().call("POST", "/v1/sessions", "", json{{"player", id}, {"secret", wrong}}).status, 401);
  // An id that does not exist gets the same 401 as a wrong secret, so the status does not tell
  // which ids are taken.
  EXPECT_EQ(api().call("POST", "/v1/sessions", "", json{{"player", "999"}, {"secret", secret}}).status, 401);
  const Reply no_token = api().call("GET", "/v1/me");
  EXPECT_EQ(no_token.status, 401);
  EXPECT_EQ(no_token.header("WWW-Authenticate"), "Bearer");
  EXPECT_EQ(api().call("GET", "/v1/me", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA").status, 401);
}

TEST_F(Accounts, BadNamesAreRefusedWithTheReason) {
  // In turn: empty, empty once trimmed, a control character, 17 characters, and U+202E, which
  // reverses the direction of text. The last literal is in two pieces because a hex escape takes
  // every hex digit after it, and the 'e' of "evil" is one.
  for (const char* bad : {"", "   ", "a\nb", "seventeen chars!!", "\xe2\x80\xae" "evil"}) {
    const Reply r = api().call("POST", "/v1/players", "", json{{"name", bad}});
    EXPECT_EQ(r.status, 400) << bad;
    EXPECT_TRUE(r.body["error"].is_string());
  }
  EXPECT_EQ(api().call("POST", "/v1/players", "", json{{"name", 7}}).status, 400);
  // Sent with raw(), since call() serialises through json::dump(), which throws on a byte that is
  // not UTF-8 before anything is sent.
  EXPECT_EQ(api().raw("POST", "/v1/players", "", "{\"name\":\"\xff\"}").status, 400);
}

TEST_F(Accounts, TheRecoveryCodeMovesTheAccountToAnotherDevice) {
  const Player p = api().signup("Mei");
  std::string typed = p.recovery_code;  // as a person might type it
  // "ABCDE-FGHIJ" becomes "abcde fghij", so the server has to accept either case, and spaces for
  // dashes. The cast is needed because tolower is undefined for negative char values.
  for (char& c : typed) c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const Reply r = api().call("POST", "/v1/recover", "", json{{"recovery_code", typed}});
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["player"], p.id);
  EXPECT_NE(r.body["secret"], p.secret);
  // The old device's secret and token are gone; the new ones work.
  EXPECT_EQ(api().call("POST", "/v1/sessions", "", json{{"player", p.id}, {"secret", p.secret}}).status, 401);
  EXPECT_EQ(api().call("GET", "/v1/me", p.token).status, 401);
  EXPECT_EQ(api().call("GET", "/v1/me", r.body["token"]).body["name"], "Mei");
  EXPECT_EQ(api().call("POST", "/v1/recover", "", json{{"recovery_code", "ZZZZZ-ZZZZZ-ZZZZZ-ZZZZZ-ZZZZZ-ZZ"}}).status,
            401);
  // A new code replaces the old one.
  const Reply fresh = api().call("POST", "/v1/me/recovery-code", r.body["token"], json::object());
  ASSERT_EQ(fresh.status, 200);
  EXPECT_EQ(api().call("POST", "/v1/recover", "", json{{"recovery_code", p.recovery_code}}).status, 401);
  // This 200 shows that the 401 just before it is about the replaced code and not about the
  // account.
  EXPECT_EQ(api().call("POST", "/v1/recover", "", json{{"recovery_code", fresh.body["recovery_code"]}}).status, 200);
}

TEST_F(Accounts, ARenameShowsOnTheBoardsAndDeletionRemovesEverything) {
  const Player p = api().signup("Old name");
  const Reply run = post_run(p, test::recorded_run(1001), "run-0001");
  ASSERT_EQ(run.status, 202);
  ASSERT_EQ(decided(p, run.body)["state"], "verified");
  // Level 3 needs 110 points, 3 * 400 / 11 rounded up, so the grant is enough whatever the run
  // above earned.
  grant_points(p, 110);
  ASSERT_EQ(post(p, "experience", 3, "level-0001").status, 201);
  EXPECT_EQ(api().call("GET", "/v1/boards/experience").body["entries"][0]["name"], "Old name");
  ASSERT_EQ(api().call("PUT", "/v1/me/name", p.token, json{{"name", "New name"}}).status, 200);
  // Nothing was posted between the two reads, so the board has to follow the player's present name
  // and not the one held when the level was posted.
  EXPECT_EQ(api().call("GET", "/v1/boards/experience").body["entries"][0]["name"], "New name");
  EXPECT_EQ(api().call("PUT", "/v1/me/name", p.token, json{{"name", ""}}).status, 400);

  // Unlocked just before the deletion, so that the 0 holders read below, at index 3 for
  // achievement_4, can only come from the deletion.
  ASSERT_EQ(api().call("PUT", "/v1/me/achievements/achievement_4", p.token, json::object()).status, 200);
  ASSERT_EQ(api().call("DELETE", "/v1/me", p.token).status, 204);
  EXPECT_EQ(api().call("GET", "/v1/boards/experience").body["ranked"], 0);
  EXPECT_EQ(api().call("GET", "/v1/boards/high-score").body["ranked"], 0);
  EXPECT_EQ(api().call("GET", "/v1/runs/" + run.body["post"].get<std::string>()).status, 404);
  EXPECT_EQ(api().call("GET", "/v1/me", p.token).status, 401);
  EXPECT_EQ(api().call("POST", "/v1/sessions", "", json{{"player", p.id}, {"secret", p.secret}}).status, 401);
  EXPECT_EQ(api().call("GET", "/v1/achievements").body["achievements"][3]["holders"], 0);
  // Still gone after a restart: nothing of it was left in the database.
  restart();
  EXPECT_EQ(api().call("GET", "/v1/boards/experience").body["ranked"], 0);
  EXPECT_EQ(api().call("GET", "/v1/achievements").body["players"], 0);
}

TEST_F(Accounts, ATokenReachesOnlyItsOwnPlayersRecords) {
  const Player a = api().signup("A"), b = api().signup("B");
  const Reply posted = post_run(a, test::recorded_run(1001), "a-post-0001");
  ASSERT_EQ(posted.status, 202);
  const std::string path = "/v1/me/posts/" + posted.body["post"].get<std::string>();
  EXPECT_EQ(api().call("GET", path, a.token).status, 200);
  // 404 and not 403: B is not told that the post exists.
  EXPECT_EQ(api().call("GET", path, b.token).status, 404);
  // The same key from another player is another post, not a replay of A's.
  const Reply other = post_run(b, test::recorded_run(1002), "a-post-0001");
  EXPECT_EQ(other.status, 202);
  // A replay would answer 200 with A's post id, so 202 and a different id show that keys are kept
  // apart by player.
  EXPECT_NE(other.body["post"], posted.body["post"]);
  EXPECT_EQ(api().call("GET", "/v1/me", b.token).body["name"], "B");
}

}  // namespace
