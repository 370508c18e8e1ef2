/*
 * Passes the game's feedback calls to the page's JavaScript functions and turns their integer
 * results into the engine's outcomes; sharing first encodes the picture as a PNG.
 */
#include "platform/web/web_feedback.hpp"

extern "C" {
// The page's side, in the JavaScript library.
void yatai_vibrate(int ms);
int yatai_share(const unsigned char* png, int size, const char* text, const char* name);
int yatai_install_offer();
void yatai_install();
int yatai_reduced_motion();
}

namespace platform {

// The second argument, the strength, is dropped: the page's function takes only a duration.
void WebFeedback::vibrate(int ms, double) { yatai_vibrate(ms); }

eng::Feedback::Shared WebFeedback::share(const eng::Pixmap& picture, const std::string& text,
                                         const std::string& name) {
  const std::string png = eng::encode_png(picture);
  if (png.empty()) return {Shared::Outcome::Failed, "the picture cannot be made"};
  // The PNG goes over as pointer and length because its bytes can include zeros, which would end a
  // C string early.
  const int r = yatai_share(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()),
                            text.c_str(), name.c_str());
  if (r == 0) return {Shared::Outcome::Shared, {}};
  if (r == 1) return {Shared::Outcome::Downloaded, {}};
  // Any result other than 0 or 1 counts as a failure.
  return {Shared::Outcome::Failed, "the browser refused it"};
}

eng::Feedback::Install WebFeedback::install_offer() const {
  switch (yatai_install_offer()) {
    case 1: return Install::Prompt;
    case 2: return Install::Hint;
    default: return Install::None;
  }
}

void WebFeedback::install() { yatai_install(); }

bool WebFeedback::reduced_motion() const { return yatai_reduced_motion() != 0; }

WebFeedback& web_feedback() {
  static WebFeedback f;
  return f;
}

}  // namespace platform
