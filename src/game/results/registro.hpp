// registro.hpp -- the game services' sign-in screen: it offers to make the player's account
// on the server (with a display name typed in), or to bring one back with its recovery code;
// shows a new account's recovery code once, with a button that copies it; and, for a player
// who is signed in, renames, makes a new recovery code or brings another account. Closing it
// before an account is made leaves the player signed out. The services do the asking; this
// screen shows where it stands (screen_parts.hpp for the controls).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/results/screen_parts.hpp"

namespace game {

class registro final : public ServiceScreen {
 public:
  static constexpr const char* kind_name = "registro";
  enum class Page {
    Welcome,      // make an account, bring one back, or not now
    Name,         // the new account's name
    Code,         // the recovery code, shown once
    Recover,      // a recovery code typed in
    WelcomeBack,  // an account brought back
    Account,      // a signed-in player's
    Rename,
  };
  enum Control { kMain = 10, kSecond = 11, kThird = 12, kFourth = 13 };

  registro();

  Page pagina = Page::Welcome;
  TextField campo;  // the page's field, on the pages with one
  bool copiado = false;  // the code was copied
  int frames = 0;
  ScreenControls controls;

  bool step(const eng::Input& in, const eng::Rect& v) override;
  void draw(eng::Canvas& cv, const eng::Rect& v) const override;
  TextField* field() override { return has_field() ? &campo : nullptr; }
  std::string take_copy() override { return std::exchange(copy_, {}); }

 private:
  bool has_field() const { return pagina == Page::Name || pagina == Page::Recover || pagina == Page::Rename; }
  bool waiting() const;
  std::vector<game::Control> buttons(const eng::Rect& v) const;
  std::vector<std::string> labels() const;
  void go(Page p);
  // Returns false when the screen closes.
  bool act(int code);
  void follow_outcome();
  void place_field(const eng::Rect& v);

  std::string copy_;
  bool asked_ = false;  // the services were asked: their outcome decides the page
};

}  // namespace game
