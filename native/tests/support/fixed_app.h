#pragma once

// An App over directories the caller picks, for tests, benchmarks and fuzzers: nothing of the real
// user's folders is touched and no address is ever handed to a browser.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"

namespace quillnest::testing {

// Without a data directory, app_data_dir fails as an unresolvable one would.
class FixedPaths final : public platform::PathService {
 public:
  FixedPaths() = default;
  explicit FixedPaths(std::filesystem::path data_path,
                      std::optional<std::filesystem::path> downloads_path = std::nullopt)
      : data(std::move(data_path)), downloads(std::move(downloads_path)) {}

  tl::expected<std::filesystem::path, std::string> app_data_dir() const override {
    if (!data) return tl::unexpected(std::string("unknown path"));
    return *data;
  }
  std::optional<std::filesystem::path> downloads_dir() const override { return downloads; }

  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> downloads;
};

// Keeps the addresses it is asked to open instead of starting anything.
class RecordingUrlOpener final : public platform::UrlOpener {
 public:
  tl::expected<void, std::string> open(const std::string& url) const override {
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    return {};
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::string> opened_;
};

// The URL opener is the App's own recorder unless one is given.
class FixedApp : public platform::App {
 public:
  FixedApp() = default;
  explicit FixedApp(std::filesystem::path data,
                    std::optional<std::filesystem::path> downloads = std::nullopt,
                    const platform::UrlOpener* urls = nullptr)
      : paths_(std::move(data), std::move(downloads)), urls_(urls) {}

  const platform::PathService& paths() const override { return paths_; }
  const platform::UrlOpener& url_opener() const override { return urls_ ? *urls_ : recorder_; }
  platform::ManagedState& state() override { return state_; }

  FixedPaths& fixed_paths() { return paths_; }
  const RecordingUrlOpener& recorder() const { return recorder_; }

 private:
  FixedPaths paths_;
  RecordingUrlOpener recorder_;
  const platform::UrlOpener* urls_ = nullptr;
  platform::ManagedState state_;
};

}  // namespace quillnest::testing
