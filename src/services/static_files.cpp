/*
 * Serves the files under one folder, with ready-made .br and .gz variants and cache validation. A
 * request passes a check of its names, then of its resolved path, then the choice of variant, and
 * ends as a 404, a 304 or a streamed body. Size, tag and date come from the variant chosen, but
 * the content type from the plain file's name.
 */
#include "services/static_files.hpp"

#include <httplib.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace svc {

namespace fs = std::filesystem;

namespace {

// Takes the extension with its dot and matches case exactly; an unknown one is sent as plain
// bytes.
const char* mime_type(const std::string& ext) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".wasm", "application/wasm"},
      {".json", "application/json"},          {".webmanifest", "application/manifest+json"},
      {".css", "text/css; charset=utf-8"},    {".png", "image/png"},
      {".svg", "image/svg+xml"},              {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},  {".ttf", "font/ttf"},
      {".otf", "font/otf"},                   {".woff2", "font/woff2"},
  };
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return type;
  }
  return "application/octet-stream";
}

// The day and month names follow the process's locale, and HTTP wants the English ones of the C
// locale.
std::string http_date(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

// Gives -1 for a date it cannot read, which is older than any file changed since 1970, so the file
// is sent in full. timegm reads the fields as UTC, where mktime would apply the local zone.
std::time_t parse_http_date(const std::string& s) {
  std::tm tm{};
  if (!strptime(s.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm)) return -1;
  return timegm(&tm);
}

bool regular_file(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The path's segments are plain names: none empty, "." or "..", hidden, or with a backslash or
// a control byte.
bool plain_path(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  std::size_t i = 1;
  while (i <= path.size()) {
    const std::size_t end = std::min(path.find('/', i), path.size());
    const std::string seg = path.substr(i, end - i);
    // "/a/" passes, as its empty segment ends at the path's end (3 of 3); "/a//b" fails, its empty
    // segment ending at 3 of 5.
    if (seg.empty()) return end == path.size();  // only a trailing slash may be empty
    if (seg[0] == '.') return false;
    for (const unsigned char c : seg) {
      if (c < 0x20 || c == 0x7F || c == '\\') return false;
    }
    i = end + 1;
  }
  return true;
}

}  // namespace

// Weights only rule a coding out at 0 and do not rank the rest: "gzip, br;q=0.5" gives br when
// both variants exist. An empty result means the plain file.
std::string pick_encoding(const std::string& accept, bool have_br, bool have_gzip) {
  bool br = false, gzip = false;
  std::size_t i = 0;
  while (i < accept.size()) {
    std::size_t end = accept.find(',', i);
    if (end == std::string::npos) end = accept.size();
    std::string item = accept.substr(i, end - i);
    i = end + 1;
    std::string coding = item.substr(0, item.find(';'));
    // A blank item is emptied here, as npos erases to the end; on the next line npos + 1 wraps to
    // 0, so that is harmless too.
    coding.erase(0, coding.find_first_not_of(" \t"));
    coding.erase(coding.find_last_not_of(" \t") + 1);
    double q = 1;
    // atof reads a malformed weight as 0, which drops the coding.
    if (const auto at = item.find("q="); at != std::string::npos) q = std::atof(item.c_str() + at + 2);
    if (q <= 0) continue;
    if (coding == "br") br = true;
    if (coding == "gzip" || coding == "x-gzip") gzip = true;
    if (coding == "*") br = gzip = true;
  }
  if (br && have_br) return "br";
  if (gzip && have_gzip) return "gzip";
  return "";
}

StaticFiles::StaticFiles(const std::string& root) {
  std::error_code ec;
  // Resolved through its links, because serve compares resolved paths with this prefix.
  const fs::path p = fs::canonical(root, ec);
  if (ec || !fs::is_directory(p)) throw std::runtime_error(root + " is not a folder");
  root_ = p.string();
}

void StaticFiles::serve(const httplib::Request& req, httplib::Response& res) const {
  const auto not_found = [&] {
    res.status = 404;
    res.set_content("not found\n", "text/plain; charset=utf-8");
  };
  if (!plain_path(req.path)) return not_found();
  std::string rel = req.path.substr(1);
  if (rel.empty() || rel.back() == '/') rel += "index.html";
  std::error_code ec;
  // Accepts a path that does not exist; the regular-file check below turns that into a 404.
  const fs::path full = fs::weakly_canonical(fs::path(root_) / rel, ec);
  // The prefix is compared with its slash: for a root /srv/www, the path /srv/www2/x does not
  // match.
  const std::string file = full.string();
  // A link inside the folder may not lead out of it.
  if (ec || file.compare(0, root_.size() + 1, root_ + "/") != 0) return not_found();
  struct stat st{};
  if (!regular_file(file, st)) return not_found();

  struct stat br_st{}, gz_st{};
  const bool have_br = regular_file(file + ".br", br_st), have_gz = regular_file(file + ".gz", gz_st);
  const std::string enc = pick_encoding(req.get_header_value("Accept-Encoding"), have_br, have_gz);
  const std::string served = enc == "br" ? file + ".br" : enc == "gzip" ? file + ".gz" : file;
  const struct stat& s = enc == "br" ? br_st : enc == "gzip" ? gz_st : st;

  char tag[96];
  // Size and modification time in nanoseconds, in hex, then the coding: a 4096-byte .br file gets
  // "1000-...-br". The suffix keeps the tags of two variants apart.
  std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(s.st_size),
                static_cast<unsigned long long>(s.st_mtim.tv_sec * 1'000'000'000LL + s.st_mtim.tv_nsec),
                enc.empty() ? "" : "-", enc.c_str());
  res.set_header("ETag", tag);
  res.set_header("Last-Modified", http_date(s.st_mtim.tv_sec));
  // The names stay the same from build to build, so every use asks whether the file changed.
  res.set_header("Cache-Control", "no-cache");
  // Sent even when the plain file is chosen, or a shared cache could give one client's variant to
  // another that cannot read it.
  if (have_br || have_gz) res.set_header("Vary", "Accept-Encoding");
  res.set_header("X-Content-Type-Options", "nosniff");

  const std::string inm = req.get_header_value("If-None-Match");
  // A tag, when sent, decides alone and the date is not looked at. Searching for the quoted tag
  // inside the header also covers lists and weak W/ tags.
  const bool fresh = req.has_header("If-None-Match")
                         ? (inm == "*" || inm.find(tag) != std::string::npos)
                         : req.has_header("If-Modified-Since") &&
                               parse_http_date(req.get_header_value("If-Modified-Since")) >= s.st_mtim.tv_sec;
  if (fresh) {
    res.status = 304;
    return;
  }
  // Shared with the content provider below, which runs after this method has returned.
  auto in = std::make_shared<std::ifstream>(served, std::ios::binary);
  if (!*in) return not_found();
  if (!enc.empty()) res.set_header("Content-Encoding", enc);
  res.status = 200;
  // Sent as it is read, with its length: httplib compresses a body it is given whole, and these
  // are compressed already or meant to be sent as they are.
  res.set_content_provider(static_cast<std::size_t>(s.st_size), mime_type(fs::path(file).extension().string()),
                           [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             // At most 64 KiB a call; httplib calls again with the next offset
                             // until the announced length is sent.
                             char buf[64 * 1024];
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(buf, static_cast<std::streamsize>(std::min(length, sizeof buf)));
                             // Nothing read before that length is reached, as when the file has
                             // shrunk meanwhile, so false ends the transfer.
                             if (in->gcount() <= 0) return false;
                             sink.write(buf, static_cast<std::size_t>(in->gcount()));
                             return true;
                           });
}

}  // namespace svc
