// static_files.hpp -- the browser game's folder (build/web) served from the API's own origin:
// the best precompressed sibling the request accepts (name.br, name.gz) or the plain file,
// revalidated on every use (the file names do not change from build to build), no listings,
// and no path that leaves the folder.
#pragma once
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace svc {

class StaticFiles {
 public:
  // `root` must be a folder; throws std::runtime_error when it is not.
  explicit StaticFiles(const std::string& root);

  // Answers a GET or HEAD of the request's path (404 for what is not a file in the folder).
  void serve(const httplib::Request& req, httplib::Response& res) const;

 private:
  std::string root_;  // canonical, without a trailing slash
};

// Which of br, gzip (or neither: "") an Accept-Encoding header takes first, among those the
// file has siblings for.
std::string pick_encoding(const std::string& accept_encoding, bool have_br, bool have_gzip);

}  // namespace svc
