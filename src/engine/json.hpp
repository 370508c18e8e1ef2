// json.hpp -- a small streaming JSON writer for the headless state dump. Numbers that are
// whole print without a fraction; others with up to 10 significant digits (17, to the last bit,
// with YATAI_EXACT_DUMPS=1 in the environment).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view k);
  JsonWriter& value(double v);
  JsonWriter& value(int v) { return value(static_cast<double>(v)); }
  JsonWriter& value(bool v);
  JsonWriter& value(std::string_view v);
  JsonWriter& value(const char* v) { return value(std::string_view(v)); }
  JsonWriter& null();
  template <class T>
  JsonWriter& field(std::string_view k, const T& v) {
    key(k);
    return value(v);
  }
  template <class T>
  JsonWriter& array(std::string_view k, const T* v, int n) {
    key(k);
    begin_array();
    for (int i = 0; i < n; ++i) value(v[i]);
    return end_array();
  }
  const std::string& str() const { return out_; }
  void clear() {
    out_.clear();
    first_.clear();
  }

 private:
  void separate();
  void write_string(std::string_view v);
  std::string out_;
  std::vector<bool> first_;  // per open container: no element yet
  bool after_key_ = false;
};

}  // namespace eng
