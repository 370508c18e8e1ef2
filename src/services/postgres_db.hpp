// postgres_db.hpp -- a connection to PostgreSQL through libpqxx: statements prepared once per
// connection, parameters always bound, a commit durable when it returns (the server's
// synchronous_commit, on by default).
#pragma once
#include <map>
#include <memory>

#include "services/sql.hpp"

namespace svc::sql {

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection() override;
  Dialect dialect() const override { return Dialect::Postgres; }
  Rows query(const std::string& sql, const Params& params) override;
  void script(const std::string& sql) override;
  void begin(Mode mode) override;
  void commit() override;
  void rollback() override;

 private:
  struct Impl;  // libpqxx's connection and open transaction
  std::unique_ptr<Impl> impl_;
  std::map<std::string, std::string> prepared_;  // statement text -> its name
};

}  // namespace svc::sql
