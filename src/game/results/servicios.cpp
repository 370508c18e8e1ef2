#include "game/results/servicios.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/core/texts.hpp"
#include "game/results/levels.hpp"
#include "game/results/logros.hpp"

namespace game {

namespace {

using Services = eng::GameServices;
using Period = Services::Period;

constexpr eng::Color kLocked{121, 140, 134};
constexpr int kPerPage = 10;
constexpr double kStrip = 22;                 // the account's strip under the header
constexpr double kFooter = 44;                // the page buttons, or the screen's buttons
constexpr double kPageButtonW = 60, kPageButtonH = 32;
constexpr double kDescriptionScale = 0.8, kSmall = 0.85;
constexpr double kEntryRow = 19;
constexpr Period kPeriods[] = {Period::Day, Period::Week, Period::All};

Services* services() { return setup.services; }

int period_number(Period p) { return p == Period::Day ? 0 : p == Period::Week ? 1 : 2; }

const char* board_label(int b) {
  return text(b == servicios::kPoints ? Text::BoardPoints : b == servicios::kLevel ? Text::BoardLevel : Text::BoardDaily);
}
const char* period_label(Period p) {
  return text(p == Period::Day ? Text::Today : p == Period::Week ? Text::ThisWeek : Text::AllTime);
}

// The share of players as a whole percentage, below 1 % with one decimal.
std::string percent(double share) {
  const double p = share * 100;
  char buf[48];
  std::snprintf(buf, sizeof buf, p > 0 && p < 1 ? "%.1f%%" : "%.0f%%", p);
  return buf;
}

// What shows where a screen's data are not the server's latest: a line, or none.
const char* source_line(Services::Source s) {
  switch (s) {
    case Services::Source::Loading: return text(Text::Loading);
    case Services::Source::Offline: return text(Text::ShownOffline);
    default: return nullptr;
  }
}

// The strip under the header of a client with a server: who plays, and the account button.
double account_strip_top(const eng::Rect& v) { return v.y + kHeader + 4; }
game::Control account_button(const eng::Rect& v, double y1, double y2) {
  return {servicios::kAccount, v.x + v.w - 96, y1, v.x + v.w - 8, y2, true};
}

}  // namespace

const char* board_id(int tablero) {
  return tablero == servicios::kPoints ? kBoardPoints : tablero == servicios::kLevel ? kBoardLevel : kBoardDaily;
}

servicios::servicios(int p) : pantalla(p) { refresh(); }

void servicios::refresh() const {
  if (!services()) return;
  if (pantalla == 1) {
    services()->refresh_achievements();
  } else {
    services()->refresh_board(board_id(tablero), periodo);
  }
}

std::vector<game::Control> servicios::buttons(const eng::Rect& v) const {
  std::vector<game::Control> out = {back_control(v)};
  const bool server = services() && services()->has_server();
  if (pantalla == 1) {
    if (server) {
      const double y = account_strip_top(v);
      out.push_back(account_button(v, y, y + kStrip));
    }
    const double y1 = v.y + v.h - kPageButtonH - 6, y2 = v.y + v.h - 6;
    if (pagina == 1) {
      out.push_back({kPrevious, v.x + 10, y1, v.x + 10 + kPageButtonW, y2});
    } else {
      out.push_back({kNext, v.x + v.w - 10 - kPageButtonW, y1, v.x + v.w - 10, y2});
    }
    return out;
  }
  const double w = (v.w - 12 - 8) / 3;
  for (int b = 0; b < 3; ++b) {
    const double x = v.x + 6 + b * (w + 4);
    out.push_back({kBoard + b, x, v.y + kHeader + 6, x + w, v.y + kHeader + 30});
  }
  for (int p = 0; p < 3; ++p) {
    const double x = v.x + 6 + p * (w + 4);
    out.push_back({kPeriod + p, x, v.y + kHeader + 34, x + w, v.y + kHeader + 56});
  }
  const double y1 = v.y + v.h - 34, y2 = v.y + v.h - 8;
  const int n = server ? 3 : 2;
  const double bw = (v.w - 12 - 4 * (n - 1)) / n;
  const Services* s = services();
  const Services::Board board = s ? s->board(board_id(tablero), periodo) : Services::Board{};
  const bool watchable = s && !board.top.empty() && s->watchable(board_id(tablero), board.top.front());
  out.push_back({kChallenge, v.x + 6, y1, v.x + 6 + bw, y2, s && s->challenge().offered});
  out.push_back({kWatch, v.x + 6 + (bw + 4), y1, v.x + 6 + (bw + 4) + bw, y2, watchable});
  if (server) out.push_back({kAccount, v.x + 6 + 2 * (bw + 4), y1, v.x + v.w - 6, y2});
  return out;
}

void servicios::act(int code) {
  Services* s = services();
  if (code == kPrevious || code == kNext) {
    play("snd_click2");
    pagina = code == kNext ? 1 : 0;
    // The focus stays on the page button, which moves to the other side.
    if (controls.focus() == kPrevious || controls.focus() == kNext) controls.set_focus(pagina == 0 ? kNext : kPrevious);
  } else if (code >= kBoard && code < kBoard + 3) {
    play("snd_click2");
    tablero = code - kBoard;
    refresh();
  } else if (code >= kPeriod && code < kPeriod + 3) {
    play("snd_click2");
    periodo = kPeriods[code - kPeriod];
    refresh();
  } else if (!s) {
    return;
  } else if (code == kAccount) {
    play("snd_click2");
    if (s->signed_in()) {
      s->show_account();
    } else {
      s->sign_in();
    }
  } else if (code == kChallenge) {
    play("snd_click2");
    s->play_challenge();
  } else if (code == kWatch) {
    const Services::Board b = s->board(board_id(tablero), periodo);
    if (b.top.empty()) return;
    play("snd_click2");
    s->watch(board_id(tablero), periodo, b.top.front());
  }
}

bool servicios::step(const eng::Input& in, const eng::Rect& v) {
  const int chosen = controls.step(in, buttons(v), false, kBackControl);
  if (chosen == kBackControl) {
    play("snd_click3");
    return false;
  }
  if (chosen != 0) act(chosen);
  return true;
}

void servicios::draw(eng::Canvas& cv, const eng::Rect& v) const {
  const std::vector<game::Control> items = buttons(v);
  draw_panel(cv, v, text(pantalla == 1 ? Text::AchievementsTitle : Text::LeaderboardsTitle),
             controls.held() == kBackControl);
  if (pantalla == 1) {
    draw_achievements(cv, v);
  } else {
    draw_leaderboards(cv, v);
  }
  controls.draw_focus(cv, items);
}

void servicios::draw_achievements(eng::Canvas& cv, const eng::Rect& v) const {
  const Services* s = services();
  const int name_font = fnt("fnt_resul"), text_font = fnt("fnt_base");
  int got = 0;
  for (int n = 1; n <= kAchievements; ++n) got += s && s->achievement(achievement_id(n)).unlocked;
  cv.text(name_font, v.x + v.w - 10, v.y + kHeader / 2, std::to_string(got) + "/20", eng::HAlign::Right,
          eng::VAlign::Middle, 1, 1, 0, kSunRed);

  double top = v.y + kHeader + 4;
  if (s && s->has_server()) {
    const Services::Account a = s->account();
    const std::string who = a.signed_in ? std::string(text(Text::PlayingAs)) + " " +
                                              (a.name.empty() ? text(Text::NoName) : drawable(cv, name_font, a.name))
                                        : text(Text::SignInToRank);
    cv.text(text_font, v.x + 10, top + kStrip / 2, fit(cv, text_font, who, v.w - 116, 1), eng::HAlign::Left,
            eng::VAlign::Middle, 1, 1, 0, kCreamLight);
    draw_button(cv, account_button(v, top, top + kStrip), text(a.signed_in ? Text::AccountButton : Text::SignIn),
                controls.held() == kAccount, !a.signed_in);
    top += kStrip + 4;
  }
  if (const char* line = s ? source_line(s->achievements_source()) : nullptr) {
    cv.text(text_font, v.x + v.w / 2, top + 6, line, eng::HAlign::Center, eng::VAlign::Middle, kSmall, kSmall, 0,
            kCreamLight);
    top += 14;
  }

  const double row = std::min(40.0, (v.y + v.h - kFooter - top) / kPerPage);
  const double text_x = v.x + 40, text_w = v.w - 50;
  const int icon = spr("spr_logro");
  for (int i = 0; i < kPerPage; ++i) {
    const int n = pagina * kPerPage + i + 1;
    const Services::AchievementState a = s ? s->achievement(achievement_id(n)) : Services::AchievementState{};
    const double y = top + i * row;
    cv.rect(v.x + 6, y, v.x + v.w - 6, y + row - 3, a.unlocked ? kCreamLight : kLocked);
    cv.sprite(icon, a.unlocked ? 1 : 0, v.x + 22, y + (row - 3) / 2);
    const eng::Color ink = a.unlocked ? kTeal : kTealDark;
    cv.text(name_font, text_x, y + 2, achievement_name(n), eng::HAlign::Left, eng::VAlign::Top, 1, 1, 0, ink);
    // Beside the name: the day it was unlocked, and how many players hold it.
    std::string side = a.unlocked ? shown_date(a.date) : std::string();
    if (a.share >= 0) side += (side.empty() ? "" : "  ") + percent(a.share);
    if (!side.empty()) {
      cv.text(text_font, v.x + v.w - 10, y + 3, side, eng::HAlign::Right, eng::VAlign::Top, kSmall, kSmall, 0,
              a.unlocked ? kSunRed : kCreamLight);
    }
    cv.text(text_font, text_x, y + 14, wrap(cv, text_font, achievement_description(n), text_w, kDescriptionScale),
            eng::HAlign::Left, eng::VAlign::Top, kDescriptionScale, kDescriptionScale, 0, ink);
  }

  // The page: its number, and the button to the other one, pressed onto its shadow while held.
  const double y1 = v.y + v.h - kPageButtonH - 6, y2 = v.y + v.h - 6, mid = (y1 + y2) / 2;
  std::string page = std::to_string(pagina + 1) + "/2";
  bool any_share = false;
  for (int n = 1; n <= kAchievements && s; ++n) any_share = any_share || s->achievement(achievement_id(n)).share >= 0;
  if (any_share) page += "   % " + std::string(text(Text::HeldBy));
  cv.text(name_font, v.x + v.w / 2, mid, page, eng::HAlign::Center, eng::VAlign::Middle, kSmall, kSmall, 0,
          kCreamLight);
  const bool next = pagina == 0;
  const double x1 = next ? v.x + v.w - 10 - kPageButtonW : v.x + 10;
  const bool held = controls.held() == (next ? kNext : kPrevious);
  const double d = held ? 3 : 0;
  if (!held) cv.rect(x1 + 3, y1 + 3, x1 + kPageButtonW + 3, y2 + 3, kTealDark);
  cv.rect(x1 + d, y1 + d, x1 + kPageButtonW + d, y2 + d, kCream);
  const double cx = x1 + kPageButtonW / 2 + d, cy = mid + d, dir = next ? 1 : -1;
  cv.triangle(cx - 6 * dir, cy - 8, cx + 8 * dir, cy, cx - 6 * dir, cy + 8, kTeal);
}

void servicios::draw_leaderboards(eng::Canvas& cv, const eng::Rect& v) const {
  const Services* s = services();
  const int font = fnt("fnt_base");
  const std::vector<game::Control> items = buttons(v);
  for (const game::Control& c : items) {
    const int held = controls.held();
    if (c.code >= kBoard && c.code < kBoard + 3) {
      draw_button(cv, c, board_label(c.code - kBoard), held == c.code, c.code - kBoard == tablero);
    } else if (c.code >= kPeriod && c.code < kPeriod + 3) {
      draw_button(cv, c, period_label(kPeriods[c.code - kPeriod]), held == c.code, c.code - kPeriod == period_number(periodo));
    } else if (c.code == kChallenge) {
      draw_button(cv, c, text(Text::ChallengeButton), held == c.code);
    } else if (c.code == kWatch) {
      draw_button(cv, c, text(Text::WatchButton), held == c.code);
    } else if (c.code == kAccount) {
      const bool in = s && s->signed_in();
      draw_button(cv, c, text(in ? Text::AccountButton : Text::SignIn), held == c.code, !in);
    }
  }
  const Services::Board b = s ? s->board(board_id(tablero), periodo) : Services::Board{};

  // Where the board stands: loading, offline, this device's, or when the period starts again;
  // and the player's rank.
  const double info = v.y + kHeader + 66;
  std::string line;
  if (const char* l = source_line(b.source)) {
    line = l;
  } else if (b.source == Services::Source::Device) {
    line = text(Text::OnThisDevice);
  } else if (b.next_reset_ms > 0) {
    line = std::string(text(Text::ResetsIn)) + " " + time_left(b.next_reset_ms - s->now_ms());
  }
  cv.text(font, v.x + 8, info, fit(cv, font, line, v.w - 90, kSmall), eng::HAlign::Left, eng::VAlign::Middle, kSmall,
          kSmall, 0, kCreamLight);
  const auto mine = std::find_if(b.around.begin(), b.around.end(), [](const Services::Entry& e) { return e.mine; });
  if (mine != b.around.end()) {
    cv.text(font, v.x + v.w - 8, info,
            std::string(text(Text::YourRank)) + " #" + std::to_string(mine->rank) + " / " + std::to_string(b.ranked),
            eng::HAlign::Right, eng::VAlign::Middle, kSmall, kSmall, 0, kSunRed);
  }

  const double top = v.y + kHeader + 76, bottom = v.y + v.h - 42;
  cv.rect(v.x + 6, top, v.x + v.w - 6, bottom, kCreamLight);
  const char* empty = nullptr;
  if (!b.exists) {
    empty = text(Text::NotOnServer);
  } else if (tablero == kDaily && b.top.empty()) {
    empty = text(b.source == Services::Source::Device ? Text::ChallengeOnline : Text::ChallengeNotYet);
  } else if (b.top.empty() && b.source != Services::Source::Loading) {
    empty = text(Text::NoScoresYet);
  }
  if (empty) {
    cv.text(font, v.x + v.w / 2, top + 24, wrap(cv, font, empty, v.w - 30, 1), eng::HAlign::Center,
            eng::VAlign::Middle, 1, 1, 0, kTealDark);
  }
  const auto unproven = [](const Services::Entry& e) { return !e.verified; };
  const bool legend = std::any_of(b.top.begin(), b.top.end(), unproven) || std::any_of(b.around.begin(), b.around.end(), unproven);
  draw_entries(cv, v, b, top + 4, bottom - (legend ? 16 : 2));
  if (legend) {
    cv.text(font, v.x + v.w / 2, bottom - 8, text(Text::Unproven), eng::HAlign::Center, eng::VAlign::Middle, kSmall,
            kSmall, 0, kLocked);
  }
}

// The top entries, and under them the player's own with its neighbours when it is not among
// them; the player's rows stand out.
void servicios::draw_entries(eng::Canvas& cv, const eng::Rect& v, const Services::Board& b, double top,
                             double bottom) const {
  const int font = fnt("fnt_resul");
  const int rows = static_cast<int>((bottom - top) / kEntryRow);
  const int fit_top = std::min(static_cast<int>(b.top.size()), rows);
  const bool mine_shown = std::any_of(b.top.begin(), b.top.begin() + fit_top, [](const Services::Entry& e) { return e.mine; });
  const bool below = !mine_shown && !b.around.empty();
  const int top_rows = below ? std::clamp(rows - 1 - static_cast<int>(b.around.size()), 0, fit_top) : fit_top;
  const auto row = [&](const Services::Entry& e, double y) {
    if (e.mine) cv.rect(v.x + 8, y, v.x + v.w - 8, y + kEntryRow - 1, kCream);
    const double mid = y + kEntryRow / 2;
    cv.text(font, v.x + 34, mid, std::to_string(e.rank) + ".", eng::HAlign::Right, eng::VAlign::Middle, 1, 1, 0,
            kTealDark);
    // This device's own scores have no name: the day each was made stands there instead.
    std::string name = e.name.empty() ? (b.source == Services::Source::Device ? shown_date(e.date) : text(Text::NoName))
                                      : drawable(cv, font, e.name);
    const std::string value = whole_text(e.value);
    const double room = v.w - 60 - cv.text_width(font, value);
    cv.text(font, v.x + 40, mid, fit(cv, font, name, room, 1), eng::HAlign::Left, eng::VAlign::Middle, 1, 1, 0, kTeal);
    cv.text(font, v.x + v.w - 14, mid, value, eng::HAlign::Right, eng::VAlign::Middle, 1, 1, 0,
            !e.verified ? kLocked : e.mine || e.rank == 1 ? kSunRed : kTeal);
  };
  double y = top;
  for (int i = 0; i < top_rows; ++i, y += kEntryRow) row(b.top[static_cast<std::size_t>(i)], y);
  if (!below) return;
  // The player's neighbourhood, under a gap where it does not follow on from the top.
  const std::int64_t last = top_rows > 0 ? b.top[static_cast<std::size_t>(top_rows - 1)].rank : 0;
  if (b.around.front().rank > last + 1) {
    cv.text(font, v.x + v.w / 2, y + kEntryRow / 2 - 3, ". . .", eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0,
            kTealDark);
    y += kEntryRow;
  }
  for (const Services::Entry& e : b.around) {
    if (e.rank <= last) continue;
    row(e, y);
    y += kEntryRow;
  }
}

}  // namespace game
