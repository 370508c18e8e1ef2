// sqlite_db.hpp -- a connection to an SQLite file in WAL mode with synchronous=FULL, so that a
// commit is on disk when it returns; its statements are prepared once and kept.
#pragma once
#include <map>

#include "services/sql.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace svc::sql {

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  Dialect dialect() const override { return Dialect::Sqlite; }
  Rows query(const std::string& sql, const Params& params) override;
  void script(const std::string& sql) override;
  void begin(Mode mode) override;
  void commit() override;
  void rollback() override;

 private:
  sqlite3_stmt* statement(const std::string& sql);
  [[noreturn]] void fail(const char* what);

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace svc::sql
