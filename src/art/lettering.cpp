// lettering.cpp -- the stroke letters and their layout in words and columns.
#include "art/lettering.hpp"

#include <algorithm>
#include <cstdlib>

namespace art {

namespace {

// Capital letters as strokes in a box 4 wide and 6 tall (y down): points "x,y", a point
// after "q" is the control point of a curve to the next one, "|" lifts the pen.
struct Letter {
  char c;
  double width;
  const char* strokes;
};
constexpr Letter kLetters[] = {
    {'A', 4, "0,6 2,0 4,6 | 0.8,4 3.2,4"},
    {'B', 4, "0,3 0,0 2.3,0 q3.9,0 3.9,1.5 q3.9,3 2.3,3 0,3 0,6 2.5,6 q4.2,6 4.2,4.5 q4.2,3 2.5,3"},
    {'C', 4, "4,1 q3.3,0 2.1,0 q0,0 0,3 q0,6 2.1,6 q3.3,6 4,5"},
    {'D', 4, "0,0 0,6 1.8,6 q4,6 4,3 q4,0 1.8,0 0,0"},
    {'E', 3.6, "3.6,0 0,0 0,6 3.6,6 | 0,3 2.8,3"},
    {'G', 4, "4,1 q3.3,0 2.1,0 q0,0 0,3 q0,6 2.1,6 q4,6 4,3.6 2.4,3.6"},
    {'H', 4, "0,0 0,6 | 4,0 4,6 | 0,3 4,3"},
    {'I', 0, "0,0 0,6"},
    {'L', 3.4, "0,0 0,6 3.4,6"},
    {'M', 4.6, "0,6 0,0 2.3,3.8 4.6,0 4.6,6"},
    {'N', 4, "0,6 0,0 4,6 4,0"},
    {'O', 4.4, "2.2,0 q4.4,0 4.4,3 q4.4,6 2.2,6 q0,6 0,3 q0,0 2.2,0"},
    {'P', 4, "0,6 0,0 2.3,0 q4,0 4,1.7 q4,3.4 2.3,3.4 0,3.4"},
    {'R', 4, "0,6 0,0 2.3,0 q4,0 4,1.6 q4,3.2 2.3,3.2 0,3.2 | 2.2,3.2 4,6"},
    {'S', 4, "4,0.9 q3.4,0 2,0 q0,0 0,1.6 q0,3 2,3 q4,3 4,4.4 q4,6 2,6 q0.6,6 0,5.1"},
    {'T', 4, "0,0 4,0 | 2,0 2,6"},
    {'U', 4, "0,0 0,4 q0,6 2,6 q4,6 4,4 4,0"},
    {'V', 4, "0,0 2,6 4,0"},
    {'~', 4, "0,6 0,0 4,6 4,0 | 0.3,-1.2 q1,-2.2 2,-1.4 q3,-0.6 3.7,-1.6"},
};
constexpr double kLetterGap = 1.7;     // between letters, in letter units
constexpr double kMissingWidth = 2;    // the gap a character without a letter leaves

const Letter* find_letter(char c) {
  for (const Letter& l : kLetters)
    if (l.c == c) return &l;
  return nullptr;
}

double advance(const Letter* l) { return l ? l->width : kMissingWidth; }

// Adds a letter's strokes to the path, the top-left of its box at (x, y), `s` units a letter
// unit.
void add_letter(Painter& p, const Letter& l, double x, double y, double s) {
  const char* c = l.strokes;
  bool lifted = true, curve = false;
  double qx = 0, qy = 0;
  while (*c) {
    if (*c == ' ') {
      ++c;
      continue;
    }
    if (*c == '|') {
      lifted = true;
      ++c;
      continue;
    }
    const bool control = *c == 'q';
    if (control) ++c;
    char* end = nullptr;
    const double gx = std::strtod(c, &end);
    const double gy = std::strtod(end + 1, &end);
    c = end;
    const double px = x + gx * s, py = y + gy * s;
    if (control) {
      qx = px, qy = py;
      curve = true;
    } else if (lifted) {
      p.move_to(px, py);
      lifted = false;
    } else if (curve) {
      p.quad_to(qx, qy, px, py);
      curve = false;
    } else {
      p.line_to(px, py);
    }
  }
}

double word_width(std::string_view text, double s) {
  double w = 0;
  for (const char ch : text) w += advance(find_letter(ch)) * s + kLetterGap * s;
  return std::max(0.0, w - kLetterGap * s);
}

}  // namespace

void word(Painter& p, std::string_view text, double cx, double y, double cap, Rgba colour) {
  const double s = cap / 6;
  double x = cx - word_width(text, s) / 2;
  p.begin_path();
  for (const char ch : text) {
    const Letter* l = find_letter(ch);
    if (l) add_letter(p, *l, x, y, s);
    x += (advance(l) + kLetterGap) * s;
  }
  p.stroke(colour, cap * 0.19);
}

void column(Painter& p, std::string_view text, double cx, double y0, double y1, double cap,
            Rgba colour) {
  const double s = cap / 6;
  const double pitch = std::min(cap * 1.6, (y1 - y0) / static_cast<double>(text.size()));
  double y = y0 + ((y1 - y0) - pitch * static_cast<double>(text.size())) / 2 + (pitch - cap) / 2;
  p.begin_path();
  for (const char ch : text) {
    if (const Letter* l = find_letter(ch)) add_letter(p, *l, cx - l->width * s / 2, y, s);
    y += pitch;
  }
  p.stroke(colour, cap * 0.2);
}

}  // namespace art
