/*
 * Carries the common connection interface over one SQLite handle. A query finds or prepares its
 * statement, binds the parameters, copies out every row and leaves the statement reset for the
 * next call. The handle is opened without SQLite's own mutex, so two threads must not use one
 * connection at the same time.
 */
#include "services/sqlite_db.hpp"

#include <sqlite3.h>

namespace svc::sql {

SqliteConnection::SqliteConnection(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle, which has to be closed here because the destructor
    // does not run when the constructor throws. The message is copied first, as it belongs to the
    // handle.
    sqlite3_close(db_);
    db_ = nullptr;
    throw Error("cannot open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 10'000);
  // SQLite enforces foreign keys per connection, and the schema's ON DELETE CASCADE depends on it.
  script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, st] : statements_) sqlite3_finalize(st);
  sqlite3_close(db_);
}

void SqliteConnection::fail(const char* what) {
  throw Error(std::string(what) + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteConnection::statement(const std::string& sql) {
  if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
  // The shared text numbers its parameters $1, $2 ...; SQLite's ?NNN binds them by number.
  std::string text = sql;
  // Every dollar sign is changed, so a statement may use it for parameters only: $2 becomes ?2.
  for (char& c : text) {
    if (c == '$') c = '?';
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    fail("prepare");
  }
  statements_.emplace(sql, st);
  return st;
}

Rows SqliteConnection::query(const std::string& sql, const Params& params) {
  sqlite3_stmt* st = statement(sql);
  // Resets on return and on a throw alike; a statement left half stepped would keep its read
  // transaction open.
  struct Reset {
    sqlite3_stmt* st;
    ~Reset() {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
  } reset{st};
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    const Value& v = params[i];
    int rc = SQLITE_OK;
    if (const auto* x = std::get_if<std::int64_t>(&v)) {
      rc = sqlite3_bind_int64(st, n, *x);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      rc = sqlite3_bind_text(st, n, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else if (const auto* b = std::get_if<Blob>(&v)) {
      rc = sqlite3_bind_blob(st, n, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(st, n);
    }
    if (rc != SQLITE_OK) fail("bind");
  }
  Rows rows;
  for (;;) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail("step");
    Row row;
    const int cols = sqlite3_column_count(st);
    row.reserve(cols);
    for (int c = 0; c < cols; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, c))); break;
        case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
        case SQLITE_BLOB: {
          const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
          row.emplace_back(Blob{std::string(p ? p : "", sqlite3_column_bytes(st, c))});
          break;
        }
        // Text, and floating-point values converted to text. The text is fetched before its size,
        // so that the byte count is that of the converted form.
        default: {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
          row.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(st, c)));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void SqliteConnection::script(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("exec");
}

// IMMEDIATE takes the write lock here, so a wait for another writer happens before any work is
// done.
void SqliteConnection::begin(Mode mode) { script(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN"); }
void SqliteConnection::commit() { script("COMMIT"); }
// The result is ignored: SQLite may already have rolled back by itself, and then this statement
// fails harmlessly.
void SqliteConnection::rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

}  // namespace svc::sql
