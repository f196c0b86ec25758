#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "db/result_set.h"

namespace quillnest::db {

// How connections are opened and lent. The program always uses the defaults; tests may shorten
// the time-outs.
struct PoolOptions {
  std::filesystem::path file;  // a plain path, opened read-write and created when missing
  std::size_t max_connections = 5;
  std::chrono::milliseconds busy_timeout{5000};
  std::chrono::milliseconds acquire_timeout{30000};
  std::chrono::milliseconds idle_timeout{600000};
  std::chrono::milliseconds max_lifetime{1800000};
  std::size_t statement_cache_capacity = 100;
};

namespace detail {
struct PoolState;
}

// The shared handle to the connection pool: copies share one pool, which is safe to use from
// any thread. Each connection has a worker thread that alone uses its SQLite handle; every
// call below borrows one connection for one statement and blocks the calling thread until the
// statement has finished. Errors are "error returned from database: (code: N) message",
// "pool timed out while waiting for an open connection", or the layer's own description.
class DatabasePool {
 public:
  // Opens the pool and its first connection, which goes back idle; fails if that connection
  // cannot be opened and set up.
  static tl::expected<DatabasePool, std::string> open(PoolOptions options);

  tl::expected<void, std::string> execute(std::string_view sql, Binds binds = {}) const;
  tl::expected<ResultSet, std::string> fetch_all(std::string_view sql, Binds binds = {}) const;

  // Connections open right now (idle or lent); for tests and upkeep checks.
  std::size_t open_connections() const;

 private:
  explicit DatabasePool(std::shared_ptr<detail::PoolState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::PoolState> state_;
};

}  // namespace quillnest::db
