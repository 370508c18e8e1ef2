#include "platform/services/remote_services.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/base64.hpp"
#include "engine/calendar.hpp"

namespace eng {

using nlohmann::json;

namespace {

constexpr std::int64_t kFirstBackoffMs = 1000, kLongestBackoffMs = 30'000;
constexpr std::int64_t kRateWaitMs = 5000;  // a 429 that says not how long
constexpr std::int64_t kHurryMs = 2000;     // a screen asks again at most this often when offline
constexpr std::int64_t kTokenMarginMs = 60'000, kLongestTokenMs = 50 * 60'000;
constexpr std::size_t kMaxOutbox = 1000;
// Runs waiting for a player who is not signed in (or a server that is away) are kept up to
// these; past them the one of fewest points makes room.
constexpr std::size_t kMaxRuns = 16, kMaxRunBytes = 6 << 20, kLongestRun = 1 << 20;

// --- what an answer holds (nothing of it is trusted: every field is checked) ---

json parse(const std::string& body) { return json::parse(body, nullptr, false); }

const json* member(const json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
std::optional<std::string> text_of(const json& j, const char* key, std::size_t max = 256) {
  const json* m = member(j, key);
  if (!m || !m->is_string() || m->get_ref<const std::string&>().size() > max) return std::nullopt;
  return m->get<std::string>();
}
std::optional<std::int64_t> whole_of(const json& j, const char* key) {
  const json* m = member(j, key);
  if (!m || !m->is_number_integer()) return std::nullopt;
  return m->get<std::int64_t>();
}
std::optional<double> number_of(const json& j, const char* key) {
  const json* m = member(j, key);
  if (!m || !m->is_number()) return std::nullopt;
  return m->get<double>();
}
bool flag_of(const json& j, const char* key, bool otherwise) {
  const json* m = member(j, key);
  return m && m->is_boolean() ? m->get<bool>() : otherwise;
}

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool token_text(std::string_view s) {
  return s.size() >= 16 && s.size() <= 128 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

std::string day_in(const json& j, const char* key) {
  const auto t = text_of(j, key, 32);
  const auto ms = t ? parse_time(*t) : std::nullopt;
  return ms ? day_of_time(*ms) : std::string();
}

const char* period_name(GameServices::Period p) {
  switch (p) {
    case GameServices::Period::Day: return "day";
    case GameServices::Period::Week: return "week";
    case GameServices::Period::All: break;
  }
  return "all";
}

std::string new_key() {
  std::random_device random;
  std::string key;
  for (int i = 0; i < 4; ++i) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(random()));
    key += buf;
  }
  return key;
}

// A name to send: trimmed of spaces, 1 to 16 characters, none of them a control character
// (the server checks it again, and names the rest it refuses).
std::optional<std::string> sendable_name(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  int chars = 0;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return std::nullopt;
    chars += (u & 0xc0) != 0x80;
  }
  if (chars < 1 || chars > 16) return std::nullopt;
  return std::string(name);
}

std::int64_t steady_now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool is_achievement(std::string_view id) {
  constexpr std::string_view head = "achievement_";
  return id.substr(0, head.size()) == head && digits(id.substr(head.size())) && id.size() <= head.size() + 2;
}

}  // namespace

std::string RemoteServices::file_for(const std::string& folder, const ServerAddress& server) {
  // FNV-1a of the address: a short, fixed name for each server.
  std::uint32_t h = 2166136261u;
  for (const char c : server.text()) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  char name[32];
  std::snprintf(name, sizeof name, "plataforma-%08x.ini", static_cast<unsigned>(h));
  return (std::filesystem::path(folder) / name).string();
}

RemoteServices::RemoteServices(const ServerAddress& server, const std::string& folder,
                               std::unique_ptr<Transport> transport)
    : server_(server),
      transport_(std::move(transport)),
      file_(file_for(folder, server)),
      record_(file_.loaded()),
      wall_([this] { return GameServices::now_ms(); }),
      steady_(steady_now) {
  if (!record_.server.empty() && record_.server != server_.text()) {
    std::fprintf(stderr, "yatai-crane: %s belongs to another server; it is left as it is\n", file_.path().c_str());
    record_ = {};
  }
  record_.server = server_.text();
  kept_in_.assign(record_.outbox.size(), 0);  // on disk already
}

void RemoteServices::set_clocks(std::function<std::int64_t()> wall, std::function<std::int64_t()> steady) {
  wall_ = std::move(wall);
  steady_ = std::move(steady);
}

bool RemoteServices::idle() const {
  return (record_.outbox.empty() || !signed_in()) && !write_ && !action_ && file_.settled() >= kept_;
}

// --- the game's calls ---

void RemoteServices::sign_in() {
  if (!signed_in()) screen_ = Screen::SignIn;
}

void RemoteServices::report_achievement(const std::string& id) {
  if (!is_achievement(id) || unlocked(id)) return;
  local_unlocks();  // read before the save's flag is set: the save is read once a run
  local_unlocks_->insert(id);
  queue_post({Post::Kind::Unlock, id, 0, new_key(), {}});
}

void RemoteServices::post_score(const std::string& board, double value) {
  // A score counts on the server only as its session's run, replayed there (post_run, every
  // session's): the game's post of a record adds nothing to it. A level is a whole number,
  // which the server bounds by the player's runs.
  const bool level = board == "board_level" || board == "experience";
  if (!level || !(value >= 1 && value <= 1e9)) return;
  queue_post({Post::Kind::Score, board, static_cast<std::int64_t>(value), new_key(), {}});
}

// A player who is not signed in is offered sign-in first, as the game starts it there; the
// screen asked for follows when the sign-in screen closes, however it went.
void RemoteServices::post_run(std::string run, std::int64_t points) {
  if (run.empty() || run.size() > kLongestRun || points < 0) return;
  const auto runs = [&] {
    std::size_t n = 0, bytes = run.size();
    for (const Post& p : record_.outbox)
      if (p.kind == Post::Kind::Run) ++n, bytes += p.run.size();
    return std::make_pair(n + 1, bytes);
  };
  for (auto [n, bytes] = runs(); n > kMaxRuns || bytes > kMaxRunBytes; std::tie(n, bytes) = runs()) {
    // The one in flight (the first, while a write is out) stays: its answer may be on its way.
    auto least = record_.outbox.end();
    for (auto it = record_.outbox.begin() + (write_ ? 1 : 0); it < record_.outbox.end(); ++it)
      if (it->kind == Post::Kind::Run && (least == record_.outbox.end() || it->value < least->value)) least = it;
    if (least == record_.outbox.end() || least->value > points) return;  // this one counts least
    kept_in_.erase(kept_in_.begin() + (least - record_.outbox.begin()));
    record_.outbox.erase(least);
  }
  queue_post({Post::Kind::Run, "high-score", points, new_key(), std::move(run)});
}

void RemoteServices::show_achievements() {
  show(Screen::Achievements);
  refresh_achievements();
}

void RemoteServices::show_leaderboards() { show(Screen::Leaderboards); }

void RemoteServices::show(Screen s) {
  if (signed_in()) {
    screen_ = s;
  } else {
    screen_ = Screen::SignIn;
    after_sign_in_ = s;
  }
}

void RemoteServices::queue_post(Post p) {
  if (record_.outbox.size() >= kMaxOutbox) {
    // Only a player who never signs in gets here: the oldest level post makes room.
    const auto old = std::find_if(record_.outbox.begin(), record_.outbox.end(),
                                  [](const Post& q) { return q.kind == Post::Kind::Score; });
    if (old == record_.outbox.end()) return;
    kept_in_.erase(kept_in_.begin() + (old - record_.outbox.begin()));
    record_.outbox.erase(old);
  }
  record_.outbox.push_back(std::move(p));
  kept_in_.push_back(0);
  kept_in_.back() = save();
}

std::uint64_t RemoteServices::save() { return kept_ = file_.keep(record_); }

// --- what the screens show ---

const std::set<std::string>& RemoteServices::local_unlocks() {
  if (!local_unlocks_) {
    local_unlocks_.emplace();
    if (saved_unlocks_)
      for (const std::string& id : saved_unlocks_())
        if (is_achievement(id)) local_unlocks_->insert(id);
  }
  return *local_unlocks_;
}

bool RemoteServices::unlocked(const std::string& id) const {
  if (local_unlocks_ && local_unlocks_->count(id)) return true;
  const auto it = heard_achievements_.find(id);
  return it != heard_achievements_.end() && it->second.unlocked;
}

GameServices::AchievementState RemoteServices::achievement(const std::string& id) const {
  AchievementState s;
  if (const auto it = heard_achievements_.find(id); it != heard_achievements_.end()) s = it->second;
  if (!s.unlocked && local_unlocks_ && local_unlocks_->count(id)) s.unlocked = true;  // not on the server yet
  return s;
}

GameServices::Source RemoteServices::source_of(bool heard) const {
  if (!online_) return Source::Offline;
  return heard ? Source::Server : Source::Loading;
}

GameServices::Board RemoteServices::board(const std::string& id, Period p) const {
  Board b;
  if (const auto it = boards_.find({id, p}); it != boards_.end()) b = it->second;
  b.source = source_of(boards_heard_.count({id, p}) != 0);
  return b;
}

void RemoteServices::refresh_achievements() {
  local_unlocks();
  want({Ask::Achievements, {}, Period::All});
}

void RemoteServices::refresh_board(const std::string& id, Period p) {
  want({Ask::Top, id, p});
  if (signed_in()) want({Ask::Around, id, p});
}

void RemoteServices::want(Want w) {
  if (std::find(wants_.begin(), wants_.end(), w) == wants_.end()) wants_.push_back(std::move(w));
  // A screen that asks while the server is away tries now rather than at the next retry.
  const std::int64_t now = steady_();
  if (!online_ && now - last_try_ >= kHurryMs) retry_at_ = std::min(retry_at_, now);
}

// --- the account ---

GameServices::Account RemoteServices::account() const {
  return {signed_in(), record_.name, outcome_, recovery_code_};
}

void RemoteServices::create_account(const std::string& name) {
  const std::optional<std::string> n = name.empty() ? std::string() : sendable_name(name);
  if (!n) {
    outcome_ = Outcome::BadName;
    return;
  }
  action_ = Want{Ask::Create, {}, Period::All};
  action_text_ = *n;
  outcome_ = Outcome::Working;
}

void RemoteServices::recover_account(const std::string& code) {
  action_ = Want{Ask::Recover, {}, Period::All};
  action_text_ = code;
  outcome_ = Outcome::Working;
}

void RemoteServices::rename(const std::string& name) {
  const std::optional<std::string> n = sendable_name(name);
  if (!n || !signed_in()) {
    outcome_ = Outcome::BadName;
    return;
  }
  action_ = Want{Ask::Rename, {}, Period::All};
  action_text_ = *n;
  outcome_ = Outcome::Working;
}

void RemoteServices::new_recovery_code() {
  if (!signed_in()) return;
  action_ = Want{Ask::NewCode, {}, Period::All};
  outcome_ = Outcome::Working;
}

void RemoteServices::end_sign_in() {
  outcome_ = Outcome::None;
  recovery_code_.clear();
  if (action_ && action_->ask != Ask::Rename) action_.reset();
  screen_ = std::exchange(after_sign_in_, Screen::None);
}

bool RemoteServices::take_offline_notice() { return std::exchange(notice_due_, false); }

void RemoteServices::forget_account(const char* why) {
  std::fprintf(stderr, "yatai-crane: the game services at %s %s; sign in again to post\n", server_.text().c_str(), why);
  record_.player.clear();
  record_.secret.clear();
  record_.name.clear();
  token_.clear();
  save();
}

// --- the frame's turn ---

void RemoteServices::step() {
  local_unlocks();  // between frames, the first time
  for (auto& [id, answer] : transport_->answers()) {
    if (write_ && write_->id == id) {
      const Flight f = *std::exchange(write_, std::nullopt);
      answered_write(f, answer);
    } else if (read_ && read_->id == id) {
      const Flight f = *std::exchange(read_, std::nullopt);
      answered_read(f, answer);
    }
  }
  send_write();
  send_read();
}

std::vector<std::pair<std::string, std::string>> RemoteServices::auth() const {
  if (token_.empty()) return {};
  return {{"Authorization", "Bearer " + token_}};
}

void RemoteServices::send(std::optional<Flight>& lane, Want w, HttpRequest r, Post post) {
  lane = Flight{next_id_++, std::move(w), std::move(post)};
  last_try_ = steady_();
  transport_->send(lane->id, std::move(r));
}

HttpRequest RemoteServices::session_request() const {
  return {"POST", "/v1/sessions", {}, json{{"player", record_.player}, {"secret", record_.secret}}.dump()};
}

HttpRequest RemoteServices::post_request(const Post& p) const {
  HttpRequest r;
  r.headers = auth();
  r.headers.push_back({"Idempotency-Key", p.key});
  if (p.kind == Post::Kind::Unlock) {
    r.method = "PUT";
    r.path = "/v1/me/achievements/" + p.target;
  } else {
    r.method = "POST";
    r.path = "/v1/boards/" + p.target + "/posts";
    json body = {{"value", p.value}};
    if (p.kind == Post::Kind::Run) body["run"] = base64_encode(p.run);
    r.body = body.dump();
  }
  return r;
}

void RemoteServices::send_write() {
  if (write_) return;
  const bool token_ok = !token_.empty() && steady_() < token_until_;
  // What the player asked for on the sign-in screen goes first, at once.
  if (action_) {
    switch (action_->ask) {
      case Ask::Create: {
        const json body = action_text_.empty() ? json::object() : json{{"name", action_text_}};
        return send(write_, *action_, {"POST", "/v1/players", {}, body.dump()});
      }
      case Ask::Recover:
        return send(write_, *action_, {"POST", "/v1/recover", {}, json{{"recovery_code", action_text_}}.dump()});
      default:
        if (token_ok) {
          if (action_->ask == Ask::Rename)
            return send(write_, *action_, {"PUT", "/v1/me/name", auth(), json{{"name", action_text_}}.dump()});
          return send(write_, *action_, {"POST", "/v1/me/recovery-code", auth(), {}});
        }
        if (!signed_in()) action_.reset();
        break;  // a token first
    }
  }
  if (!signed_in() || (!action_ && steady_() < retry_at_)) return;
  if (!token_ok) return send(write_, {Ask::Session, {}, Period::All}, session_request());
  // A post goes once it is on disk, so that an answer never comes for one a crash could lose.
  if (!record_.outbox.empty() && kept_in_.front() <= file_.settled()) {
    const Post& p = record_.outbox.front();
    send(write_, {Ask::Post, {}, Period::All}, post_request(p), p);
  }
}

void RemoteServices::send_read() {
  if (read_ || wants_.empty() || steady_() < retry_at_) return;
  // A signed-in player's reads name them (their rank, their unlocks): they wait for the token.
  if (signed_in() && token_.empty()) return;
  Want w = wants_.front();
  wants_.pop_front();
  HttpRequest r{"GET", "", auth(), {}};
  switch (w.ask) {
    case Ask::Me: r.path = "/v1/me"; break;
    case Ask::Achievements: r.path = "/v1/achievements"; break;
    case Ask::Top:
      r.path = "/v1/boards/" + w.board + "?period=" + period_name(w.period) + "&limit=" + std::to_string(kTopEntries);
      break;
    case Ask::Around:
      r.path = "/v1/boards/" + w.board + "/around-me?period=" + period_name(w.period) + "&k=" + std::to_string(kAround);
      break;
    default: return;
  }
  send(read_, std::move(w), std::move(r));
}

// --- answers ---

void RemoteServices::reached() {
  online_ = true;
  backoff_ = 0;
}

void RemoteServices::unreachable(int retry_after) {
  if (online_ && !notice_given_) notice_due_ = notice_given_ = true;
  online_ = false;
  backoff_ = std::clamp(backoff_ * 2, kFirstBackoffMs, kLongestBackoffMs);
  retry_at_ = steady_() + std::max<std::int64_t>(backoff_, retry_after * 1000LL);
}

void RemoteServices::answered_write(const Flight& f, const HttpAnswer& a) {
  if (f.want.ask == Ask::Post) return answered_post(f.post, a);
  const json j = parse(a.body);
  const bool ok = a.status >= 200 && a.status < 300;
  // What the player asked for is answered at once, however it went: they may try again.
  const auto give_up = [&](Outcome why) {
    if (!action_) return;
    outcome_ = why;
    action_.reset();
  };
  if (a.status == 0 || a.status >= 500 || (ok && j.is_discarded())) {
    unreachable(a.retry_after);
    return give_up(Outcome::Offline);
  }
  reached();
  if (a.status == 429) {
    retry_at_ = steady_() + (a.retry_after > 0 ? a.retry_after * 1000LL : kRateWaitMs);
    return give_up(Outcome::Busy);
  }
  // A token, and the account it came with.
  const auto take_token = [&] {
    const auto token = text_of(j, "token", 128);
    const auto until = text_of(j, "token_expires_at", 32);
    if (!token || !token_text(*token)) return false;
    token_ = *token;
    // Renewed a minute before it runs out by the server's word, within sane bounds whatever
    // this device's clock says (a token refused early is renewed all the same).
    const std::int64_t life = until ? parse_time(*until).value_or(0) - wall_() : 0;
    token_until_ = steady_() + std::clamp(life - kTokenMarginMs, kTokenMarginMs, kLongestTokenMs);
    if (!synced_) {
      want({Ask::Me, {}, Period::All});
      want({Ask::Achievements, {}, Period::All});
    }
    return true;
  };
  const auto take_account = [&] {
    const auto player = text_of(j, "player", 19), secret = text_of(j, "secret", 128);
    if (!player || !digits(*player) || !secret || !token_text(*secret) || !take_token()) return false;
    record_.player = *player;
    record_.secret = *secret;
    record_.name = text_of(j, "name", 64).value_or("");
    synced_ = false;
    confirmed_.clear();
    save();
    return true;
  };
  switch (f.want.ask) {
    case Ask::Session:
      if (ok && take_token()) return;
      give_up(Outcome::Offline);
      if (a.status == 401 || a.status == 403 || a.status == 404) {
        return forget_account("no longer know this device's account (brought to another device, or deleted)");
      }
      return unreachable(0);  // nonsense: try again later
    case Ask::Create:
      action_.reset();
      if (ok && take_account()) {
        recovery_code_ = text_of(j, "recovery_code", 64).value_or("");
        outcome_ = Outcome::Done;
      } else {
        outcome_ = a.status == 400 ? Outcome::BadName : Outcome::Offline;
      }
      return;
    case Ask::Recover:
      action_.reset();
      if (ok && take_account()) {
        outcome_ = Outcome::Done;
      } else {
        outcome_ = a.status == 400 || a.status == 401 ? Outcome::BadCode : Outcome::Offline;
      }
      return;
    case Ask::Rename:
    case Ask::NewCode:
      if (a.status == 401) {
        token_.clear();  // a new token, then the same request
        return;
      }
      action_.reset();
      if (!ok) {
        outcome_ = a.status == 400 ? Outcome::BadName : Outcome::Offline;
      } else if (f.want.ask == Ask::Rename) {
        record_.name = text_of(j, "name", 64).value_or(action_text_);
        save();
        outcome_ = Outcome::Done;
      } else {
        recovery_code_ = text_of(j, "recovery_code", 64).value_or("");
        outcome_ = recovery_code_.empty() ? Outcome::Offline : Outcome::Done;
      }
      return;
    default: return;
  }
}

void RemoteServices::answered_post(const Post& p, const HttpAnswer& a) {
  if (a.status == 0 || a.status >= 500) return unreachable(a.retry_after);
  reached();
  if (a.status == 401) {
    token_.clear();  // a new token, then the same post under the same key
    return;
  }
  if (a.status == 429) {
    retry_at_ = steady_() + (a.retry_after > 0 ? a.retry_after * 1000LL : kRateWaitMs);
    return;
  }
  if (record_.outbox.empty() || !(record_.outbox.front() == p)) return;
  if (a.status >= 200 && a.status < 300) {
    if (p.kind == Post::Kind::Unlock) confirmed_.insert(p.target);
    const json j = parse(a.body);
    if (p.kind == Post::Kind::Run && text_of(j, "state", 16) == "refused") {
      std::fprintf(stderr, "yatai-crane: the game services at %s refused a session's run (%s)\n",
                   server_.text().c_str(), text_of(j, "code", 16).value_or("?").c_str());
    }
  } else {
    // Refused for good (a bad request, a key the server knows for another post): sending it
    // again would change nothing.
    std::fprintf(stderr, "yatai-crane: the game services at %s refused a post (%d); it is dropped\n",
                 server_.text().c_str(), a.status);
  }
  record_.outbox.erase(record_.outbox.begin());
  kept_in_.erase(kept_in_.begin());
  save();
}

void RemoteServices::answered_read(const Flight& f, const HttpAnswer& a) {
  const json j = parse(a.body);
  const bool ok = a.status == 200 && j.is_object();
  if (a.status == 0 || a.status >= 500 || (a.status == 200 && !ok)) {
    unreachable(a.retry_after);
    wants_.push_front(f.want);  // asked again when the server is back
    return;
  }
  reached();
  if (a.status == 401 && signed_in()) {
    token_.clear();
    wants_.push_front(f.want);
    return;
  }
  if (a.status == 429) {
    retry_at_ = steady_() + (a.retry_after > 0 ? a.retry_after * 1000LL : kRateWaitMs);
    wants_.push_front(f.want);
    return;
  }
  switch (f.want.ask) {
    case Ask::Me:
      if (ok) {
        const json* name = member(j, "name");
        const std::string n = name && name->is_string() ? text_of(j, "name", 64).value_or("") : "";
        if (n != record_.name) {
          record_.name = n;
          save();
        }
      }
      return;
    case Ask::Achievements: {
      if (!ok) return;
      const json* list = member(j, "achievements");
      if (!list || !list->is_array()) return;
      heard_achievements_.clear();
      for (const json& e : *list) {
        const auto id = text_of(e, "id", 32);
        if (!id || !is_achievement(*id)) continue;
        AchievementState s;
        s.date = day_in(e, "unlocked_at");
        s.unlocked = !s.date.empty();
        s.share = std::clamp(number_of(e, "share").value_or(-1.0), -1.0, 1.0);
        heard_achievements_[*id] = s;
        if (s.unlocked) confirmed_.insert(*id);
      }
      achievements_heard_ = true;
      if (signed_in() && !synced_) sync_unlocks();
      return;
    }
    case Ask::Top:
    case Ask::Around: {
      const auto key = std::make_pair(f.want.board, f.want.period);
      Board& b = boards_[key];
      if (f.want.ask == Ask::Top || a.status == 404) boards_heard_.insert(key);  // the board's own answer
      if (a.status == 404) {
        b = Board{};
        b.exists = false;
        return;
      }
      if (!ok) return;
      b.exists = true;
      const json* list = member(j, "entries");
      std::vector<Entry> entries;
      if (list && list->is_array()) {
        for (const json& e : *list) {
          Entry x;
          const auto rank = whole_of(e, "rank");
          const auto value = number_of(e, "value");
          if (!rank || !value || *rank < 1) continue;
          x.rank = *rank;
          x.value = *value;
          x.name = text_of(e, "name", 64).value_or("");
          x.date = day_in(e, "posted_at");
          x.mine = signed_in() && text_of(e, "player", 19).value_or("") == record_.player;
          x.verified = flag_of(e, "verified", true);
          entries.push_back(std::move(x));
        }
      }
      (f.want.ask == Ask::Top ? b.top : b.around) = std::move(entries);
      b.ranked = std::max<std::int64_t>(0, whole_of(j, "ranked").value_or(0));
      const auto reset = text_of(j, "next_reset", 32);
      b.next_reset_ms = reset ? parse_time(*reset).value_or(0) : 0;
      return;
    }
    default: return;
  }
}

// The server's list against the save's: what it lacks is sent, once (keep the design's rule
// for the save, which reports an unlock only when its flag is set).
void RemoteServices::sync_unlocks() {
  synced_ = true;
  for (const std::string& id : local_unlocks()) {
    if (confirmed_.count(id)) continue;
    const bool queued = std::any_of(record_.outbox.begin(), record_.outbox.end(), [&](const Post& p) {
      return p.kind == Post::Kind::Unlock && p.target == id;
    });
    if (!queued) queue_post({Post::Kind::Unlock, id, 0, new_key(), {}});
  }
}

}  // namespace eng
