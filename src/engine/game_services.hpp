// game_services.hpp -- the game-services client as the game sees it: sign-in, achievements,
// leaderboards, and what the platform's own screens (sign-in, achievements, leaderboards) show;
// the game draws those screens in its lettering. Every call returns at once: a client of a
// server talks to it off the game's frame and answers from what it last heard. What a call
// returns stays valid until the next call on the client.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class GameServices {
 public:
  enum class Screen { None, SignIn, Achievements, Leaderboards };
  enum class Period { Day, Week, All };  // today and this week from 00:00 and Monday 00:00 UTC
  // Where what a screen shows comes from.
  enum class Source {
    Device,   // this device's own records (no server)
    Loading,  // asked of the server, nothing heard yet
    Server,   // the server's latest answer
    Offline,  // the server cannot be reached: its last answer, if any
  };

  struct AchievementState {
    bool unlocked = false;
    std::string date;   // the day it was unlocked, YYYY-MM-DD, or empty when not known
    double share = -1;  // of the players who hold it, 0..1; below 0 when not known
  };

  struct Entry {
    std::int64_t rank = 0;
    std::string name;  // the player's display name; empty for a player who chose none
    double value = 0;
    std::string date;  // the day it was posted, YYYY-MM-DD, or empty
    bool mine = false;
    bool verified = true;  // its points were proven by replaying its run
  };
  struct Board {
    Source source = Source::Device;
    bool exists = true;        // false: there is no such board (yet)
    std::vector<Entry> top;    // best first
    std::vector<Entry> around; // the player's entry and its neighbours; empty when unranked
    std::int64_t ranked = 0;   // players on the board in the period
    std::int64_t next_reset_ms = 0;  // when the period ends, ms since 1970 (UTC); 0: never
  };

  // The player's account on the platform, as the sign-in screen shows it.
  enum class Outcome {
    None,     // nothing asked, or the answer taken
    Working,  // asked, waiting for the answer
    Done,
    Offline,  // the server cannot be reached
    BadName,  // the name was refused
    BadCode,  // no account has that recovery code
    Busy,     // too many tries: later
  };
  struct Account {
    bool signed_in = false;
    std::string name;           // the display name; empty for none
    Outcome outcome = Outcome::None;  // of the last create, recover, rename or new code
    std::string recovery_code;  // a code just made, to be shown once; empty otherwise
  };

  // Today's challenge (one seed for every player, each UTC day).
  struct Challenge {
    bool offered = false;  // it can be played now (the server has given today's)
    std::string day;       // YYYY-MM-DD
    std::int64_t next_ms = 0;  // when the next one comes, ms since 1970 (UTC)
    int streak = 0;            // days in a row played
  };

  virtual ~GameServices() = default;

  virtual bool available() const = 0;
  virtual bool signed_in() const = 0;
  // Starts sign-in: a client with a sign-in screen asks for it (requested_screen).
  virtual void sign_in() = 0;
  // Unlocks the achievement (reports it 100 % complete); unlocking it again changes nothing.
  virtual void report_achievement(const std::string& id) = 0;
  virtual void post_score(const std::string& board, double value) = 0;
  virtual void show_achievements() = 0;
  virtual void show_leaderboards() = 0;

  // The screen the client asks the game to draw, until cleared.
  virtual Screen requested_screen() const = 0;
  virtual void clear_requested_screen() = 0;

  // --- what the screens show ---
  virtual bool unlocked(const std::string& id) const = 0;
  virtual AchievementState achievement(const std::string& id) const = 0;
  virtual Source achievements_source() const { return Source::Device; }
  virtual Board board(const std::string& id, Period p) const = 0;
  // A screen opened or turned to a board: the client reads them again where it can.
  virtual void refresh_achievements() {}
  virtual void refresh_board(const std::string& /*id*/, Period /*p*/) {}
  // The time now, ms since 1970 (UTC), by the clock the boards' resets are told by.
  virtual std::int64_t now_ms() const;

  // --- the account (the sign-in screen) ---
  // Whether the client has a server and accounts on it (else its screens show this device's
  // records, and there is nothing to sign in to).
  virtual bool has_server() const { return false; }
  virtual Account account() const { return {signed_in(), {}, Outcome::None, {}}; }
  // Asks for the sign-in screen whether or not the player is signed in (to rename, to see a
  // new recovery code or to bring another account).
  virtual void show_account() {}
  // A new account with this display name (empty: none).
  virtual void create_account(const std::string& /*name*/) {}
  // The account of a recovery code, brought to this device.
  virtual void recover_account(const std::string& /*code*/) {}
  virtual void rename(const std::string& /*name*/) {}
  // A new recovery code for the account (the old one stops working), shown once.
  virtual void new_recovery_code() {}
  // The sign-in screen closed: its outcome and any code to show are forgotten.
  virtual void end_sign_in() {}

  // True once, the first time the client finds that the server cannot be reached: the game
  // says that it plays offline.
  virtual bool take_offline_notice() { return false; }

  // --- the daily challenge and watching runs (clients that have them) ---
  virtual Challenge challenge() const { return {}; }
  virtual void play_challenge() {}
  // Whether the entry's run can be watched, and asking to watch it.
  virtual bool watchable(const std::string& /*board*/, const Entry& /*e*/) const { return false; }
  virtual void watch(const std::string& /*board*/, Period /*p*/, const Entry& /*e*/) {}
};

}  // namespace eng
