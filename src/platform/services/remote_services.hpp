// remote_services.hpp -- the client of a yatai-services server, written once for every
// platform over a Transport: the player's account (made, brought back with a recovery code,
// renamed) and its access token; the achievements, level posts and sessions' runs, kept in the
// client's file until the server has answered them and sent in order, each once under its
// idempotency key;
// and the achievements and boards that the platform's screens show. It never waits: step()
// takes the answers that came and sends what is due, once a frame on the game thread. A
// server that is down, slow or answers nonsense only makes it offline: it says so once
// (take_offline_notice), tries again ever less often, and goes on by itself when the server
// answers. It is always available to the game: what it cannot send yet it keeps.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/game_services.hpp"
#include "platform/services/client_file.hpp"
#include "platform/services/server_address.hpp"
#include "platform/services/transport.hpp"

namespace eng {

class RemoteServices final : public GameServices {
 public:
  // Entries a board read asks for: the top (as many as a tall screen shows), and the
  // player's neighbours on each side.
  static constexpr int kTopEntries = 25;
  static constexpr int kAround = 2;

  // The client of `server`, its file in `folder` (the save's; see file_for), its requests
  // through `transport`.
  RemoteServices(const ServerAddress& server, const std::string& folder, std::unique_ptr<Transport> transport);

  // The client's file for `server` in `folder`: one per server, so that an account on one is
  // never sent to another.
  static std::string file_for(const std::string& folder, const ServerAddress& server);

  // Takes the answers that came and sends what is due. Never waits.
  void step();
  // A finished session's run (as the game wrote it) and the points it claims: posted to the
  // high-score board, where it ranks once the server has replayed it. Every session's goes,
  // best or not (it counts toward the levels the player may post).
  void post_run(std::string run, std::int64_t points);
  // Reads the achievements the game's save holds: those unlocked without a server (or before
  // it knew the player) are sent when the server's list shows it lacks them.
  void set_saved_unlocks(std::function<std::vector<std::string>()> read) { saved_unlocks_ = std::move(read); }
  // The clocks, in ms: the wall's (the day an unlock is shown on, the boards' resets) and the
  // one retries wait by. Tests set their own.
  void set_clocks(std::function<std::int64_t()> wall, std::function<std::int64_t()> steady);

  // Whether it has nothing more to send now (every post answered, or no account to send them
  // for) and its file is on disk (a run's end, tests).
  bool idle() const;

  bool available() const override { return true; }
  bool signed_in() const override { return !record_.player.empty(); }
  void sign_in() override;
  void report_achievement(const std::string& id) override;
  void post_score(const std::string& board, double value) override;
  void show_achievements() override;
  void show_leaderboards() override;
  Screen requested_screen() const override { return screen_; }
  void clear_requested_screen() override { screen_ = Screen::None; }

  bool unlocked(const std::string& id) const override;
  AchievementState achievement(const std::string& id) const override;
  Board board(const std::string& id, Period p) const override;
  Source achievements_source() const override { return source_of(achievements_heard_); }
  void refresh_achievements() override;
  void refresh_board(const std::string& id, Period p) override;
  std::int64_t now_ms() const override { return wall_(); }

  bool has_server() const override { return true; }
  Account account() const override;
  void show_account() override { screen_ = Screen::SignIn; }
  void create_account(const std::string& name) override;
  void recover_account(const std::string& code) override;
  void rename(const std::string& name) override;
  void new_recovery_code() override;
  void end_sign_in() override;
  bool take_offline_notice() override;

 private:
  enum class Ask { Session, Create, Recover, Rename, NewCode, Post, Me, Achievements, Top, Around };
  struct Want {
    Ask ask = Ask::Me;
    std::string board;
    Period period = Period::All;
    bool operator==(const Want&) const = default;
  };
  struct Flight {
    std::uint64_t id = 0;
    Want want;
    Post post;  // a post's
  };

  void send(std::optional<Flight>& lane, Want w, HttpRequest r, Post post = {});
  void send_write();
  void send_read();
  HttpRequest session_request() const;
  HttpRequest post_request(const Post& p) const;
  std::vector<std::pair<std::string, std::string>> auth() const;
  void answered_write(const Flight& f, const HttpAnswer& a);
  void answered_read(const Flight& f, const HttpAnswer& a);
  void answered_post(const Post& p, const HttpAnswer& a);
  // The server answered (any status it gives on purpose) or did not (none, 5xx, nonsense).
  void reached();
  void unreachable(int retry_after);
  void want(Want w);
  void show(Screen s);
  std::uint64_t save();  // the file's number for the record handed over
  void forget_account(const char* why);
  void queue_post(Post p);
  void sync_unlocks();
  const std::set<std::string>& local_unlocks();
  Source source_of(bool heard) const;

  const ServerAddress server_;
  std::unique_ptr<Transport> transport_;
  ClientFile file_;
  ClientRecord record_;
  std::vector<std::uint64_t> kept_in_;  // for each post, the file's record that first held it
  std::uint64_t kept_ = 0;              // the last record handed to the file
  std::uint64_t next_id_ = 1;
  std::optional<Flight> write_, read_;  // one of each in flight at a time
  std::deque<Want> wants_;              // reads to make, in order
  std::optional<Want> action_;          // the sign-in screen's request, and its text
  std::string action_text_;

  std::string token_;
  std::int64_t token_until_ = 0;  // steady ms
  bool online_ = true;            // the last request got the server's answer
  std::int64_t retry_at_ = 0, backoff_ = 0, last_try_ = 0;  // steady ms
  bool notice_due_ = false, notice_given_ = false;
  bool synced_ = false;  // the server's achievements compared with the save's this run

  Screen screen_ = Screen::None;
  Screen after_sign_in_ = Screen::None;  // asked for while signed out: shown after sign-in
  Outcome outcome_ = Outcome::None;
  std::string recovery_code_;  // shown once, never kept

  std::function<std::vector<std::string>()> saved_unlocks_;
  std::optional<std::set<std::string>> local_unlocks_;  // the save's, and this run's reports
  std::set<std::string> confirmed_;                     // unlocks the server holds
  std::map<std::string, AchievementState> heard_achievements_;
  bool achievements_heard_ = false;
  std::map<std::pair<std::string, Period>, Board> boards_;
  std::set<std::pair<std::string, Period>> boards_heard_;

  std::function<std::int64_t()> wall_, steady_;
};

}  // namespace eng
