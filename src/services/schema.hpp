// schema.hpp -- the database's tables, for SQLite and for PostgreSQL, and the one place that
// creates them (a fresh database) or says that a database is of a schema this build does not
// know.
#pragma once
#include "services/sql.hpp"

namespace svc {

constexpr int kSchemaVersion = 2;

// Creates the tables when missing, brings a database of schema 1 to this one, and makes the
// server's secret at the first start; throws sql::Error when the database holds a version this
// build does not know.
void prepare_schema(sql::Connection& c);

}  // namespace svc
