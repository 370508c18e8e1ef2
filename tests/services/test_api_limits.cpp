// What the real server does with requests it must not simply serve: bodies past their caps,
// broken JSON, unknown routes, callers past their rate, addresses behind a trusted proxy, and
// the browser game's files with their encodings, their revalidation and no way out of their
// folder. Nothing of a secret or a token reaches the log.
#include "api_fixture.hpp"
#include "services/secrets.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

using test::json;
using test::Player;
using test::Reply;

// The classes further down override server_args() to start the server with other options; these
// tests take the fixture's own.
class Limits : public test::ServerTest {};

TEST_F(Limits, BodiesPastTheirCapsAndBrokenRequestsGetShortErrors) {
  const Player p = api().signup("P");
  // Spaces before the closing brace keep the JSON valid, so a refusal can come only from the size
  // and not from the parser.
  const std::string big(17 * 1024, ' ');
  Reply r = api().raw("POST", "/v1/players", "", "{\"name\":\"x\"" + big + "}");
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(r.body["error"], "body is too large");
  r = api().raw("PUT", "/v1/me/name", p.token, "{\"name\":\"x\"" + big + "}");
  EXPECT_EQ(r.status, 413);

  // A run of 1 MiB is read (and this one refused for what it holds); one byte more is not,
  // nor a body past the run's cap.
  const std::string mib(1 << 20, 'r');
  // In padded base64, 1,048,576 and 1,048,577 bytes both take 1,398,104 characters. The two bodies
  // below would then be equally long, and only the decoded size could tell them apart.
  const auto b64 = [](const std::string& bytes) { return svc::base64_encode(bytes); };
  r = api().call("POST", "/v1/boards/high-score/posts", p.token, json{{"value", 5}, {"run", b64(mib)}}, "big-run-01");
  // 201 means that the run was read and judged: the post exists, refused as malformed. The 400 for
  // one byte more creates no post.
  EXPECT_EQ(r.status, 201) << r.body.dump();
  EXPECT_EQ(r.body["code"], "malformed");
  r = api().call("POST", "/v1/boards/high-score/posts", p.token, json{{"value", 5}, {"run", b64(mib + "x")}},
                 "big-run-02");
  EXPECT_EQ(r.status, 400);
  // These 2 MiB are only spaces and not JSON at all, so 413 rather than 400 shows that the size is
  // checked before the body is parsed.
  r = api().raw("POST", "/v1/boards/high-score/posts", p.token, std::string(2 << 20, ' '), "big-run-03");
  EXPECT_EQ(r.status, 413);

  for (const char* body : {"{", "[]", "null", "{\"name\":\"a\",\"name\":\"b\"", "\xff\xfe"}) {
    r = api().raw("POST", "/v1/players", "", body);
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_TRUE(r.body["error"].is_string()) << body;
  }
  r = api().call("GET", "/v1/nothing-here");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body["error"], "not found");
  EXPECT_EQ(api().call("GET", "/v1/players").status, 404);
  EXPECT_EQ(api().call("GET", "/v1/boards/high-score?limit=abc").status, 400);
  // The number is larger than 64 bits can hold, so it has to end as an unknown post and not as a
  // server error or a wrapped id.
  EXPECT_EQ(api().call("GET", "/v1/me/posts/99999999999999999999", p.token).status, 404);
  EXPECT_EQ(api().call("GET", "/index.html").status, 404);  // no browser game given to this one
  EXPECT_EQ(api().call("GET", "/v1/health").body["api"], 1);
}

class RateLimits : public test::ServerTest {
 protected:
  // The address rate is set far above what the test sends, so that each 429 comes from the player
  // or the signup limit. Both have a refill slow enough not to matter during the test.
  std::vector<std::string> server_args() override {
    return {"--rate-address", "1000/1000", "--rate-player", "0.01/3", "--rate-signup", "0.01/2"};
  }
};

TEST_F(RateLimits, APlayerAndAnAddressPastTheirRateAreToldWhenToComeBack) {
  const Player a = api().signup("A"), b = api().signup("B");
  ASSERT_FALSE(a.token.empty());
  ASSERT_FALSE(b.token.empty());
  const Reply third = api().call("POST", "/v1/players");
  EXPECT_EQ(third.status, 429);  // two new accounts from one address, then a wait
  // header() gives "" for a missing header and std::stoi throws on that, so the test fails either
  // way. A wait of 0 would send the client straight back into the limit.
  EXPECT_GE(std::stoi(third.header("Retry-After")), 1);
  int passed = 0;
  Reply last;
  for (int i = 0; i < 6; ++i) {
    last = api().call("GET", "/v1/me", a.token);
    // The comparison adds 1 for each 200. Of the six calls the first three pass, and `last` keeps
    // the sixth for the checks after the loop.
    passed += last.status == 200;
  }
  EXPECT_EQ(passed, 3);  // the burst
  EXPECT_EQ(last.status, 429);
  EXPECT_EQ(last.body["error"], "too many requests");
  EXPECT_FALSE(last.header("Retry-After").empty());
  EXPECT_EQ(api().call("GET", "/v1/me", b.token).status, 200);  // another player is not held up
}

class BehindAProxy : public test::ServerTest {
 protected:
  // The proxy named here is the address the test's own client connects from, so the server
  // believes the X-Forwarded-For header that the test sends.
  std::vector<std::string> server_args() override {
    return {"--rate-address", "0.01/2", "--trust-proxy", "127.0.0.1"};
  }
};

TEST_F(BehindAProxy, EachClientOfTheTrustedProxyHasItsOwnRate) {
  const auto from = [&](const std::string& forwarded) {
    return api().call("GET", "/v1/health", "", std::nullopt, "", {{"X-Forwarded-For", forwarded}}).status;
  };
  EXPECT_EQ(from("203.0.113.7"), 200);
  // Counts as the second request of the client in the first line. Were the leftmost entry used, it
  // would fall to another address and the next request would still pass.
  EXPECT_EQ(from("198.51.100.1, 203.0.113.7"), 200);  // what came before the proxy's entry is ignored
  EXPECT_EQ(from("203.0.113.7"), 429);
  EXPECT_EQ(from("203.0.113.8"), 200);
}

class Untrusted : public test::ServerTest {
 protected:
  // The same rate as for BehindAProxy but no trusted proxy, so the header is the same and only the
  // option differs.
  std::vector<std::string> server_args() override { return {"--rate-address", "0.01/2"}; }
};

TEST_F(Untrusted, AForwardedForFromAnyoneElseIsIgnored) {
  const auto from = [&](const std::string& forwarded) {
    return api().call("GET", "/v1/health", "", std::nullopt, "", {{"X-Forwarded-For", forwarded}}).status;
  };
  EXPECT_EQ(from("203.0.113.7"), 200);
  EXPECT_EQ(from("203.0.113.8"), 200);
  // Three different forwarded addresses share one allowance of two. Another request to the server
  // before these would use part of it and move the 429 forward.
  EXPECT_EQ(from("203.0.113.9"), 429);  // all one address: the peer's
}

class Logged : public test::ServerTest {
 protected:
  std::vector<std::string> server_args() override {
    auto a = test::open_limits();
    // open_limits() only lifts the rate limits; without this option the test could not find the
    // request line it looks for.
    a.push_back("--access-log");
    return a;
  }
};

TEST_F(Logged, TheLogHoldsNoSecretNorToken) {
  const Player p = api().signup("P");
  const Reply s = api().call("POST", "/v1/sessions", "", json{{"player", p.id}, {"secret", p.secret}});
  // The token is put in the query as well, where a log of whole URLs would show it.
  api().call("GET", "/v1/me?token=" + p.token, s.body["token"]);
  api().call("POST", "/v1/recover", "", json{{"recovery_code", p.recovery_code}});
  api().call("GET", "/v1/me", "not-a-token-but-long-enough");
  const std::string log = server_->log();
  // Shows first that requests are logged at all; with an empty log, the searches for secrets below
  // would pass without proving anything.
  EXPECT_NE(log.find("POST /v1/sessions 200"), std::string::npos) << log;
  for (const std::string& secret : {p.secret, p.token, s.body["token"].get<std::string>(), p.recovery_code}) {
    EXPECT_EQ(log.find(secret), std::string::npos);
  }
}

class WebFiles : public test::ServerTest {
 protected:
  // Fills the folder before the server gets its path. This needs the finished object: during the
  // base class's constructor neither this override nor `web_` would be available. A second call on
  // the same object would throw, because the symbolic link already exists.
  std::vector<std::string> server_args() override {
    namespace fs = std::filesystem;
    const auto write = [&](const std::string& name, const std::string& text) {
      fs::create_directories(fs::path(web_.file(name)).parent_path());
      std::ofstream(web_.file(name), std::ios::binary) << text;
    };
    write("index.html", "<!doctype html>plain");
    // The siblings hold plain words, not compressed data, so the body itself tells which file was
    // served.
    write("index.html.br", "BROTLI");
    write("index.html.gz", "GZIP");
    write("page.js", "console.log(1)");
    write("sub/inner.txt", "inner");
    write(".hidden", "hidden");
    fs::create_symlink("/etc/hostname", web_.file("outside"));
    auto a = test::open_limits();
    a.insert(a.end(), {"--web", web_.path});
    return a;
  }
  httplib::Result get(const std::string& path, httplib::Headers h = {}) {
    // The client must not decode: "BROTLI" and "GZIP" are not valid compressed streams, and the
    // test wants the bytes as sent.
    api().client().set_decompress(false);
    return api().client().Get(path.c_str(), h);
  }
  test::TempDir web_;
};

TEST_F(WebFiles, TheBestEncodingIsServedAndRevalidated) {
  auto r = get("/", {{"Accept-Encoding", "gzip, deflate, br"}});
  // Without an answer the Result holds no response, and the -> in the lines below would have
  // nothing to point at.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "BROTLI");
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "br");
  EXPECT_EQ(r->get_header_value("Vary"), "Accept-Encoding");
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache");
  const std::string br_tag = r->get_header_value("ETag");
  r = get("/index.html", {{"Accept-Encoding", "gzip"}});
  EXPECT_EQ(r->body, "GZIP");
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
  EXPECT_NE(r->get_header_value("ETag"), br_tag);  // each encoding is its own representation
  r = get("/index.html");
  EXPECT_EQ(r->body, "<!doctype html>plain");
  EXPECT_FALSE(r->has_header("Content-Encoding"));
  const std::string tag = r->get_header_value("ETag"), modified = r->get_header_value("Last-Modified");
  EXPECT_FALSE(tag.empty());
  EXPECT_FALSE(modified.empty());
  r = get("/index.html", {{"If-None-Match", tag}});
  EXPECT_EQ(r->status, 304);
  EXPECT_TRUE(r->body.empty());
  // The time alone is enough to revalidate, without a tag. The next line sends a tag that does not
  // match and gets the whole file again.
  EXPECT_EQ(get("/index.html", {{"If-Modified-Since", modified}})->status, 304);
  EXPECT_EQ(get("/index.html", {{"If-None-Match", "\"other\""}})->status, 200);
  r = get("/page.js", {{"Accept-Encoding", "br"}});  // no siblings: the plain file
  EXPECT_EQ(r->body, "console.log(1)");
  EXPECT_FALSE(r->has_header("Content-Encoding"));
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(get("/sub/inner.txt")->body, "inner");
}

TEST_F(WebFiles, NothingOutsideTheFolderAndNoListings) {
  // The paths try a folder with and without its slash, a dot file, a link that leads out of the
  // folder, ".." both plain and percent-encoded, a missing file and an encoded NUL before a second
  // extension.
  for (const char* path : {"/sub/", "/sub", "/.hidden", "/outside", "/../index.html", "/sub/../../etc/hostname",
                           "/%2e%2e/%2e%2e/etc/hostname", "/missing.js", "/index.html%00.js"}) {
    const auto r = get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
    // "inner" is both in the name and in the content of the file in /sub, so neither a listing nor
    // the file itself can slip through.
    EXPECT_EQ(r->body.find("inner"), std::string::npos) << path;
  }
  EXPECT_EQ(get("/v1/health")->status, 200);  // the API beside the files
  // An unknown path under /v1 is answered by the API in JSON and not looked up among the files.
  EXPECT_EQ(get("/v1/nothing")->get_header_value("Content-Type"), "application/json");
}

}  // namespace
