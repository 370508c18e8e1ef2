// schema.hpp -- the database's tables, for SQLite and for PostgreSQL, and the one place that
// creates them (a fresh database) or says that a database is of a schema this build does not
// know.
#pragma once
#include "services/sql.hpp"

namespace svc {

constexpr int kSchemaVersion = 1;

// Creates the tables when missing; throws sql::Error when the database holds another version.
void prepare_schema(sql::Connection& c);

}  // namespace svc
