/*
 * Runs SQL over one libpqxx connection and turns its results and exceptions into the module's own
 * types. A query finds or prepares its statement, binds each value as text or null, runs it, and
 * converts the fields back to values. It runs in the transaction held in Impl when begin has
 * opened one, and otherwise in a short nontransaction of its own. Commit and rollback take that
 * transaction out of Impl, so later calls run alone again.
 */
#include "services/postgres_db.hpp"

#include <pqxx/pqxx>

namespace svc::sql {
namespace {

// A bound parameter as libpq takes it: text, or null. Blobs go as bytea's hex text.
struct PgParam {
  bool null = false;
  std::string text;
};

PgParam to_param(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return {true, {}};
  if (const auto* i = std::get_if<std::int64_t>(&v)) return {false, std::to_string(*i)};
  if (const auto* s = std::get_if<std::string>(&v)) return {false, *s};
  // Each byte becomes two hex digits, high half first: bytes 4a 00 are sent as \x4a00, so a zero
  // byte survives the trip as text.
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string& b = std::get<Blob>(v).bytes;
  std::string hex = "\\x";
  hex.reserve(2 + b.size() * 2);
  for (const unsigned char c : b) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return {false, std::move(hex)};
}

constexpr unsigned kInt2 = 21, kInt4 = 23, kInt8 = 20, kBool = 16, kBytea = 17;

Value from_field(const pqxx::field& f) {
  if (f.is_null()) return std::monostate{};
  switch (f.type()) {
    case kInt2:
    case kInt4:
    case kInt8: return f.as<std::int64_t>();
    // Booleans come back as the integers 1 and 0.
    case kBool: return std::int64_t{f.as<bool>() ? 1 : 0};
    case kBytea: return Blob{pqxx::binarystring(f).str()};
    default: return std::string(f.c_str(), f.size());
  }
}

// Runs f and rethrows the three libpqxx exception families as Error, keeping the message. Anything
// else f throws passes through unchanged.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const pqxx::failure& e) {
    throw Error(e.what());
  } catch (const pqxx::usage_error& e) {
    throw Error(e.what());
  } catch (const pqxx::conversion_error& e) {
    throw Error(e.what());
  }
}

}  // namespace
}  // namespace svc::sql

namespace pqxx {
// Lets libpqxx bind a PgParam directly. The null flag, not empty text, decides what is sent as SQL
// NULL, so an empty string stays an empty string.
template <>
struct string_traits<svc::sql::PgParam> {
  static constexpr const char* name() noexcept { return "PgParam"; }
  static constexpr bool has_null() noexcept { return true; }
  static bool is_null(const svc::sql::PgParam& p) { return p.null; }
  static svc::sql::PgParam null() { return {true, {}}; }
  static void from_string(const char s[], svc::sql::PgParam& p) { p = {false, s}; }
  static std::string to_string(const svc::sql::PgParam& p) { return p.text; }
};
}  // namespace pqxx

namespace svc::sql {

struct PostgresConnection::Impl {
  explicit Impl(const std::string& url) : conn(url) {}
  pqxx::connection conn;
  // Declared after conn so that it is destroyed first: a transaction must not outlive its
  // connection.
  std::unique_ptr<pqxx::transaction_base> tx;
};

PostgresConnection::PostgresConnection(const std::string& url) {
  guarded([&] {
    impl_ = std::make_unique<Impl>(url);
    return 0;
  });
}

PostgresConnection::~PostgresConnection() { impl_->tx.reset(); }

Rows PostgresConnection::query(const std::string& sql, const Params& params) {
  return guarded([&] {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
      // Names follow the map's size: s0, then s1. Entries are not removed, so a name is not
      // reused, and a failed prepare throws before the map records the statement.
      const std::string name = "s" + std::to_string(prepared_.size());
      impl_->conn.prepare(name, sql);
      it = prepared_.emplace(sql, name).first;
    }
    std::vector<PgParam> bound;
    bound.reserve(params.size());
    for (const Value& v : params) bound.push_back(to_param(v));
    const auto run = [&](pqxx::transaction_base& tx) {
      return tx.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(bound));
    };
    pqxx::result r;
    if (impl_->tx) {
      r = run(*impl_->tx);
    } else {
      pqxx::nontransaction once(impl_->conn);
      r = run(once);
    }
    Rows rows;
    rows.reserve(r.size());
    for (const auto& row : r) {
      Row out;
      out.reserve(row.size());
      for (const auto& f : row) out.push_back(from_field(f));
      rows.push_back(std::move(out));
    }
    return rows;
  });
}

void PostgresConnection::script(const std::string& sql) {
  guarded([&] {
    if (impl_->tx) {
      impl_->tx->exec(sql);
    } else {
      pqxx::nontransaction once(impl_->conn);
      once.exec(sql);
    }
    return 0;
  });
}

void PostgresConnection::begin(Mode mode) {
  guarded([&] {
    if (mode == Mode::Write) {
      impl_->tx = std::make_unique<pqxx::work>(impl_->conn);
    } else {
      // Repeatable read gives all reads in the transaction the same snapshot.
      impl_->tx = std::make_unique<pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>>(impl_->conn);
    }
    return 0;
  });
}

void PostgresConnection::commit() {
  // Moved out before the commit, so Impl holds no transaction afterwards even when the commit
  // throws.
  auto tx = std::move(impl_->tx);
  guarded([&] {
    if (tx) tx->commit();
    return 0;
  });
}

void PostgresConnection::rollback() {
  auto tx = std::move(impl_->tx);
  try {
    if (tx) tx->abort();
  } catch (...) {
    // The connection is gone or the transaction already ended: nothing to undo.
  }
}

}  // namespace svc::sql
