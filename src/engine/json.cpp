/*
 * Appends JSON text to out_ call by call and puts in the commas itself. first_ has a flag for each
 * open object or array, telling whether its next item is the first, and after_key_ marks a key
 * that waits for its value. The caller must match begins with ends and give a key before each
 * value in an object, as nothing checks it.
 */
#include "engine/json.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// Significant digits of a number that is not whole: 10, or with YATAI_EXACT_DUMPS=1 in the
// environment 17, which tell any two doubles apart (states compared to the last bit).
int digits() {
  // Read once, when first needed; later changes to the environment have no effect.
  static const int d = [] {
    const char* v = std::getenv("YATAI_EXACT_DUMPS");
    return v && v[0] == '1' && !v[1] ? 17 : 10;
  }();
  return d;
}

}  // namespace

// For {"a":1,"b":2}, key a finds its flag true and clears it, the 1 finds after_key_ set and adds
// nothing, and key b writes the comma.
void JsonWriter::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_ += '}';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
  separate();
  write_string(k);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(double v) {
  separate();
  // JSON has no way to write NaN or infinity.
  if (!std::isfinite(v)) {
    out_ += "null";
    return *this;
  }
  char buf[32];
  // Whole numbers are written out in full: at 10 digits 12345678901 would become 1.23456789e+10.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    // Negative zero also equals 0, so it is written as 0, not -0.
    std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
  } else {
    std::snprintf(buf, sizeof buf, "%.*g", digits(), v);
  }
  out_ += buf;
  return *this;
}

JsonWriter& JsonWriter::value(bool v) {
  separate();
  out_ += v ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view v) {
  separate();
  write_string(v);
  return *this;
}

void JsonWriter::write_string(std::string_view v) {
  out_ += '"';
  for (char c : v) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        // The cast lets UTF-8 bytes through unchanged where char is signed.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

}  // namespace eng
