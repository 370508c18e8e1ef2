/*
 * Runs the account pages as a small state machine over the game services. Each step places the
 * text field, takes typing, follows a finished request to its next page and only then reads the
 * controls, whose choice may change the page, start a request or close the screen. Requests are
 * not waited for: `asked_` remembers that one was made, and later steps poll the account's outcome
 * until it is no longer Working. Drawing changes nothing and works from the page, the field and
 * the account as they stand.
 */
#include "game/results/registro.hpp"

#include "engine/game_services.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/core/texts.hpp"

namespace game {

namespace {

using Services = eng::GameServices;
using Outcome = Services::Outcome;

constexpr double kButtonW = 200, kButtonH = 32, kGap = 10;
constexpr double kFieldTop = kHeader + 64, kFieldH = 30;
// The caret shows for 30 frames and hides for 30; the waiting dots gain one every 20 frames.
constexpr int kCaretFrames = 30, kDotFrames = 20;

Services* services() { return setup.services; }

// The recovery code in two lines that fit the screen: its first three groups, then the rest.
std::string code_lines(const std::string& code) {
  std::size_t dashes = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // The third dash itself becomes the line break: A-B-C-D-E gives A-B-C over D-E. A code with
    // fewer than three dashes stays on one line.
    if (code[i] == '-' && ++dashes == 3) return code.substr(0, i) + "\n" + code.substr(i + 1);
  }
  return code;
}

// Null means there is no failure to show, as for Done and Working; callers must test for it before
// making a string of it.
const char* outcome_text(Outcome o) {
  switch (o) {
    case Outcome::Offline: return text(Text::CannotReach);
    case Outcome::BadName: return text(Text::NameRefused);
    case Outcome::BadCode: return text(Text::CodeRefused);
    case Outcome::Busy: return text(Text::TooManyTries);
    default: return nullptr;
  }
}

}  // namespace

registro::registro() {
  if (services() && services()->signed_in()) pagina = Page::Account;
}

bool registro::waiting() const { return services() && services()->account().outcome == Outcome::Working; }

// Every page change starts with a fresh field, so text typed on one page never reaches another;
// only Rename is filled in, with the current name.
void registro::go(Page p) {
  pagina = p;
  copiado = false;
  controls.set_focus(0);
  campo = TextField{};
  campo.kind = p == Page::Recover ? TextField::Kind::Code : TextField::Kind::Name;
  if (p == Page::Rename && services()) campo.set(services()->account().name);
}

// The order matters: label i belongs to the button with code kMain + i, which is what `act` tests
// for.
std::vector<std::string> registro::labels() const {
  switch (pagina) {
    case Page::Welcome: return {text(Text::CreateAccount), text(Text::HaveCode), text(Text::NotNow)};
    case Page::Name:
    case Page::Recover:
    case Page::Rename: return {text(Text::Ok)};
    case Page::Code: return {text(Text::Done), copiado ? text(Text::Copied) : text(Text::Copy)};
    case Page::WelcomeBack: return {text(Text::Done)};
    case Page::Account:
      return {text(Text::Done), text(Text::ChangeName), text(Text::NewCode), text(Text::UseCode)};
  }
  return {};
}

std::vector<game::Control> registro::buttons(const eng::Rect& v) const {
  // The back control takes index 0, so button i of this list carries label i - 1.
  std::vector<game::Control> out = {back_control(v)};
  double y = pagina == Page::Welcome    ? v.y + v.h * 0.5
             : has_field()              ? v.y + kFieldTop + kFieldH + 40
             : pagina == Page::Code     ? v.y + kHeader + 190
             : pagina == Page::Account  ? v.y + kHeader + 80
                                        : v.y + kHeader + 110;
  const double x = v.x + (v.w - kButtonW) / 2;
  const bool live = !waiting();
  const std::size_t n = labels().size();
  // Each button starts 42 units below the last, its height of 32 plus the gap of 10. While a
  // request is pending they are all laid out but not live.
  for (std::size_t i = 0; i < n; ++i, y += kButtonH + kGap) {
    out.push_back({kMain + static_cast<int>(i), x, y, x + kButtonW, y + kButtonH, live});
  }
  return out;
}

// `go` replaces the whole field, its rectangle included, so the rectangle is set again from the
// view at every step.
void registro::place_field(const eng::Rect& v) {
  campo.x1 = v.x + 20;
  campo.x2 = v.x + v.w - 20;
  campo.y1 = v.y + kFieldTop;
  campo.y2 = campo.y1 + kFieldH;
}

bool registro::step(const eng::Input& in, const eng::Rect& v) {
  ++frames;
  Services* s = services();
  if (!s) return false;
  place_field(v);
  // Typing is dropped while a request is pending, so the field keeps showing the text that was
  // sent.
  if (has_field() && !waiting()) campo.type(in.typed());
  // Comes before the controls are read, so that the buttons below are those of the page the answer
  // led to.
  follow_outcome();
  const int chosen = controls.step(in, buttons(v), has_field(), kMain);
  if (chosen == 0) return true;
  // Back is the one choice accepted during a request; no second request can start on top of the
  // first.
  if (chosen != kBackControl && waiting()) return true;
  return act(chosen);
}

// Where an answer takes the screen: on to the next page, or the reason shown where it is.
void registro::follow_outcome() {
  Services* s = services();
  // Without `asked_`, an old Done would still be there on later frames and move the page again.
  if (!asked_ || s->account().outcome == Outcome::Working) return;
  // Cleared on failure too: the field pages show the reason only once this is false.
  asked_ = false;
  if (s->account().outcome != Outcome::Done) return;  // its reason shows under the field
  if (pagina == Page::Recover) {
    go(Page::WelcomeBack);
  } else if (pagina == Page::Rename) {
    go(Page::Account);
  } else if (!s->account().recovery_code.empty()) {
    go(Page::Code);  // a new account's, or a new one for the account
  }
}

// Relies on `step` having returned already when there are no services.
bool registro::act(int code) {
  Services& s = *services();
  const auto close = [&] {
    play("snd_click3");
    s.end_sign_in();
    return false;
  };
  if (code == kBackControl) {
    switch (pagina) {
      case Page::Name: go(Page::Welcome); break;
      // Recover is reached from both Welcome and Account; being signed in tells which one to go
      // back to.
      case Page::Recover: go(s.signed_in() ? Page::Account : Page::Welcome); break;
      case Page::Rename: go(Page::Account); break;
      default: return close();
    }
    play("snd_click3");
    return true;
  }
  play("snd_click2");
  // The page stays as it is after a request; `follow_outcome` moves it in a later step.
  const auto ask = [&](auto call) {
    call();
    asked_ = true;
  };
  switch (pagina) {
    case Page::Welcome:
      if (code == kMain) go(Page::Name);
      if (code == kSecond) go(Page::Recover);
      if (code == kThird) return close();
      break;
    case Page::Name: ask([&] { s.create_account(campo.text); }); break;
    case Page::Recover: ask([&] { s.recover_account(campo.text); }); break;
    case Page::Rename: ask([&] { s.rename(campo.text); }); break;
    case Page::Code:
      if (code == kMain) return close();
      // The code waits here until `take_copy` collects it, which also empties it, so one press
      // gives one copy.
      copy_ = s.account().recovery_code;
      copiado = true;
      break;
    case Page::WelcomeBack: return close();
    case Page::Account:
      if (code == kMain) return close();
      if (code == kSecond) go(Page::Rename);
      if (code == kThird) ask([&] { s.new_recovery_code(); });
      if (code == kFourth) go(Page::Recover);
      break;
  }
  return true;
}

void registro::draw(eng::Canvas& cv, const eng::Rect& v) const {
  const Services* s = services();
  if (!s) return;
  // One copy of the account serves the whole draw.
  const Services::Account a = s->account();
  draw_panel(cv, v, text(Text::SignInTitle), controls.held() == kBackControl);
  const int big = fnt("fnt_resul"), small = fnt("fnt_base");
  const double cx = v.x + v.w / 2, width = v.w - 40;
  const auto said = [&](const std::string& t, double y, int font, double scale, eng::Color c) {
    cv.text(font, cx, y, wrap(cv, font, t, width, scale), eng::HAlign::Center, eng::VAlign::Top, scale, scale, 0, c);
  };
  const std::string name = a.name.empty() ? text(Text::NoName) : drawable(cv, big, a.name);
  const double top = v.y + kHeader + 20;
  switch (pagina) {
    case Page::Welcome:
      cv.sprite(spr("spr_logro"), 1, cx, top + 40, 2.5, 2.5);
      said(text(Text::SignInPitch), top + 90, big, 1, kCreamLight);
      break;
    case Page::Name:
    case Page::Rename: said(text(Text::ChooseName), top, big, 1, kCreamLight); break;
    case Page::Recover: said(text(Text::TypeCode), top, big, 1, kCreamLight); break;
    case Page::Code:
      said(text(Text::YourCode), top, big, 1, kCreamLight);
      cv.rect(v.x + 14, top + 26, v.x + v.w - 14, top + 86, kCreamLight);
      // Centred in the box above, which runs from top + 26 to top + 86.
      cv.text(big, cx, top + 56, code_lines(a.recovery_code), eng::HAlign::Center, eng::VAlign::Middle, 1.5, 1.5, 0,
              kTeal);
      said(text(Text::CodeAdvice), top + 96, small, 1, kCreamLight);
      break;
    case Page::WelcomeBack:
      said(text(Text::WelcomeBack), top + 20, big, 1, kCreamLight);
      said(name, top + 44, big, 1.5, kSunRed);
      break;
    case Page::Account:
      said(text(Text::PlayingAs), top, big, 1, kCreamLight);
      said(name, top + 20, big, 1.5, kSunRed);
      break;
  }
  if (has_field()) {
    const bool caret = !waiting() && (frames / kCaretFrames) % 2 == 0;
    draw_field(cv, campo, caret, campo.kind == TextField::Kind::Code ? "ABCDE-FGHJK-..." : text(Text::NameHint));
    // One note at most goes under the field: the progress of a request, else the reason it failed,
    // else the rule for names.
    const double note = campo.y2 + 16;
    if (waiting()) {
      // The dots run from none to three and start over every 80 frames; at frame 45, 45 / 20 % 4
      // gives two.
      said(std::string(text(Text::Connecting)) + std::string(static_cast<std::size_t>(frames / kDotFrames % 4), '.'),
           note - 6, big, 1, kCreamLight);
    } else if (const char* why = asked_ ? nullptr : outcome_text(a.outcome)) {
      said(why, note - 6, small, 1, kSunRed);
    } else if (campo.kind == TextField::Kind::Name) {
      said(text(Text::NameRule), note - 6, small, 1, kCreamLight);
    }
  } else if (pagina == Page::Account && (waiting() || outcome_text(a.outcome))) {
    // The Account page has no field, so its progress or failure goes under the name. The condition
    // above ensures the text is not null here.
    said(waiting() ? text(Text::Connecting) : outcome_text(a.outcome), top + 50, small, 1,
         waiting() ? kCreamLight : kSunRed);
  }
  const std::vector<game::Control> items = buttons(v);
  const std::vector<std::string> names = labels();
  // Starts at 1 to pass over the back control, which has no label in `names`.
  for (std::size_t i = 1; i < items.size(); ++i) {
    draw_button(cv, items[i], names[i - 1], controls.held() == items[i].code, i == 1);
  }
  // Drawn last so that the focus mark lies over the buttons.
  controls.draw_focus(cv, items);
}

}  // namespace game
