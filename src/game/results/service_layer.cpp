/*
 * Keeps a stack of service screens above the running game. step() turns a pending request into a
 * pushed screen, samples input for the one on top and pops it once it reports that it is done;
 * draw() runs from the world's overlay. Input is diverted when the stack stops being empty and
 * handed back when it empties, so the two must change together. step() also sets view_ and
 * column_, which draw() and field() read.
 */
#include "game/results/service_layer.hpp"

#include <algorithm>

#include "engine/world.hpp"
#include "game/core/avisoguardar.hpp"
#include "game/core/globals.hpp"
#include "game/core/texts.hpp"
#include "game/results/registro.hpp"
#include "game/results/servicios.hpp"

namespace game {

using Screen = eng::GameServices::Screen;

// The overlay captures `this`, which is why the destructor has to clear it.
ServiceLayer::ServiceLayer(eng::World& w, eng::Input& game_input) : world_(w), game_input_(game_input) {
  world_.set_overlay([this] { draw(); });
}

ServiceLayer::~ServiceLayer() {
  world_.set_overlay(nullptr);
  // A diversion that points at some other input is left in place.
  if (game_input_.diverted_to() == &input_) game_input_.divert_to(nullptr);
}

void ServiceLayer::step(bool hold) {
  eng::GameServices* s = setup.services;
  if (notice_ > 0) {
    // A new offline notice is not taken from the services until the current count has run out.
    --notice_;
  } else if (s && s->take_offline_notice()) {
    notice_ = kNoticeFrames;
  }
  // Under `hold` the request is not cleared, so it stays with the services for a later step.
  if (s && !hold && s->requested_screen() != Screen::None) {
    const Screen asked = s->requested_screen();
    s->clear_requested_screen();
    open(asked);
  }
  if (stack_.empty()) return;
  const eng::Display& d = world_.display();
  view_ = ServiceScreen::view(d.display_w, d.display_h);
  column_ = ServiceScreen::column(d.display_w, d.display_h);
  eng::Display own = d;
  own.view = view_;
  input_.sample(own);
  // True keeps the screen open; false pops it.
  if (stack_.back()->step(input_, column_)) return;
  stack_.pop_back();
  if (stack_.empty()) {
    game_input_.divert_to(nullptr);
  } else {
    input_.reset();  // the screen under it starts afresh
  }
}

void ServiceLayer::open(Screen which) {
  std::unique_ptr<ServiceScreen> screen;
  switch (which) {
    case Screen::SignIn:
      // Sign-in is not stacked on itself; the repeated request is already cleared, so it is
      // dropped.
      if (top() && dynamic_cast<registro*>(top())) return;
      screen = std::make_unique<registro>();
      break;
    case Screen::Achievements: screen = std::make_unique<servicios>(1); break;
    case Screen::Leaderboards: screen = std::make_unique<servicios>(2); break;
    case Screen::None: return;
  }
  if (stack_.empty()) {
    // What the game held is let go of there (as the recording hears), and from now on the
    // person's input comes here.
    game_input_.release_all();
    game_input_.divert_to(&input_);
  }
  input_.reset();
  stack_.push_back(std::move(screen));
}

void ServiceLayer::draw() {
  eng::Canvas& cv = world_.canvas();
  if (const ServiceScreen* t = top()) {
    const eng::Rect game_view = cv.view();
    cv.set_view(view_);
    t->draw(cv, column_);
    cv.set_view(game_view);
  }
  if (notice_ > 0) {
    // Above the save's notice when both show.
    const auto* save = world_.find<avisoguardar>();
    draw_notice(cv, world_.display().drawn, text(Text::OfflineNotice), notice_, save && save->mostrar > 0 ? 1 : 0);
  }
}

std::optional<ServiceLayer::Field> ServiceLayer::field() const {
  ServiceScreen* t = top();
  const TextField* f = t ? t->field() : nullptr;
  if (!f) return std::nullopt;
  const eng::Display& d = world_.display();
  // Display pixels per view unit: 1080 pixels over a view 360 wide give 3, so a field 20 units in
  // starts at pixel 60.
  const double s = d.display_w / std::max(1.0, view_.w);
  return Field{{(f->x1 - view_.x) * s, (f->y1 - view_.y) * s, (f->x2 - f->x1) * s, (f->y2 - f->y1) * s}, f->text,
               f->kind == TextField::Kind::Code};
}

void ServiceLayer::set_field_text(const std::string& text) {
  if (ServiceScreen* t = top(); t && t->field()) t->field()->set(text);
}

void ServiceLayer::submit_field() {
  // Press and release go in together, so Enter is not left held.
  input_.key_event(eng::kKeyEnter, true);
  input_.key_event(eng::kKeyEnter, false);
}

std::string ServiceLayer::take_copy() {
  ServiceScreen* t = top();
  return t ? t->take_copy() : std::string();
}

}  // namespace game
