/*
 * Appends vibrations and shares to one list in call order, writing no picture to disk.
 */
#include "engine/feedback.hpp"

#include <cstdio>

namespace eng {

void RecordedFeedback::vibrate(int ms, double strength) {
  char line[48];
  // %g drops trailing zeros, so 25 and 0.50 give "vibrate 25 0.5".
  std::snprintf(line, sizeof line, "vibrate %d %g", ms, strength);
  calls.emplace_back(line);
}

Feedback::Shared RecordedFeedback::share(const Pixmap& picture, const std::string& text,
                                         const std::string& name) {
  calls.push_back("share " + name + " " + text);
  last_shared = picture;
  return {Shared::Outcome::Saved, name};
}

}  // namespace eng
