#pragma once

// What the benchmarks share: an application over a data directory of their choosing, as one
// program start sees it.

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "db/setup.h"
#include "platform/app.h"

namespace quillnest::bench {

class BenchPaths final : public platform::PathService {
 public:
  BenchPaths(std::filesystem::path dir, std::optional<std::filesystem::path> downloads)
      : dir_(std::move(dir)), downloads_(std::move(downloads)) {}
  tl::expected<std::filesystem::path, std::string> app_data_dir() const override { return dir_; }
  std::optional<std::filesystem::path> downloads_dir() const override { return downloads_; }

 private:
  std::filesystem::path dir_;
  std::optional<std::filesystem::path> downloads_;
};

class NoUrls final : public platform::UrlOpener {
 public:
  tl::expected<void, std::string> open(const std::string&) const override {
    return tl::unexpected(std::string("not in benchmarks"));
  }
};

class BenchApp : public platform::App {
 public:
  explicit BenchApp(std::filesystem::path dir,
                    std::optional<std::filesystem::path> downloads = std::nullopt)
      : paths_(std::move(dir), std::move(downloads)) {}
  const platform::PathService& paths() const override { return paths_; }
  const platform::UrlOpener& url_opener() const override { return urls_; }
  platform::ManagedState& state() override { return state_; }

 private:
  BenchPaths paths_;
  NoUrls urls_;
  platform::ManagedState state_;
};

// The database set-up of one start; a benchmark cannot go on without it.
inline void set_up_or_abort(platform::App& app) {
  if (auto ready = db::init_database(app); !ready) {
    fmt::print(stderr, "set-up failed: {}\n", ready.error());
    std::abort();
  }
}

}  // namespace quillnest::bench
