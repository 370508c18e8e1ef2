/*
 * Reads cells whichever type the driver returned, and picks the driver by the URL's scheme:
 * whatever is not a PostgreSQL URL is taken as an SQLite path.
 */
#include "services/sql.hpp"

#include "services/postgres_db.hpp"
#include "services/sqlite_db.hpp"

namespace svc::sql {

std::int64_t as_int(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  // Integers may arrive as text; stoll throws when the text does not start with a number or is out
  // of range.
  if (const auto* s = std::get_if<std::string>(&v)) return std::stoll(*s);
  return 0;
}

std::string as_text(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* b = std::get_if<Blob>(&v)) return b->bytes;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return {};
}

bool is_null(const Value& v) { return std::holds_alternative<std::monostate>(v); }

bool is_postgres_url(std::string_view url) {
  return url.substr(0, 13) == "postgresql://" || url.substr(0, 11) == "postgres://";
}

std::unique_ptr<Connection> connect(const std::string& url) {
  if (is_postgres_url(url)) return std::make_unique<PostgresConnection>(url);
  return std::make_unique<SqliteConnection>(url);
}

}  // namespace svc::sql
