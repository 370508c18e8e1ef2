// sql.hpp -- one connection to the database as the store sees it, whatever the database:
// statements written once with $1, $2 ... placeholders and bound parameters only, rows of
// plain values. SQLite and PostgreSQL implement it (sqlite_db, postgres_db).
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace svc::sql {

struct Blob {
  std::string bytes;
};
using Value = std::variant<std::monostate, std::int64_t, std::string, Blob>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;
using Params = std::vector<Value>;

// The database failed or could not be reached: the request is answered 503, never with the
// message (which stays in the server's log).
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
  // The first line of the database's message, for a log line: its details may quote values.
  std::string brief() const {
    const std::string s = what();
    return s.substr(0, s.find('\n'));
  }
};

// What a transaction is for: writing (SQLite takes its write lock at once), or reading one
// consistent snapshot.
enum class Mode { Write, Snapshot };

enum class Dialect { Sqlite, Postgres };

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  // Runs one statement (prepared once per connection and kept); returns its rows.
  virtual Rows query(const std::string& sql, const Params& params = {}) = 0;
  // Runs statements with no parameters, such as the schema.
  virtual void script(const std::string& sql) = 0;
  virtual void begin(Mode mode) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;  // never throws
};

// Readers of a row's cells: integers, texts and blobs; null reads as 0 or empty.
std::int64_t as_int(const Value& v);
std::string as_text(const Value& v);
bool is_null(const Value& v);

// A new connection to `url` (a postgresql:// URL, or a path of an SQLite file); throws Error.
std::unique_ptr<Connection> connect(const std::string& url);
bool is_postgres_url(std::string_view url);

}  // namespace svc::sql
