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
#include "platform/linux/posix_file_system.h"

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

// The system's files, unless a test makes an operation fail with a text of its choosing.
class FailingFileSystem final : public platform::FileSystem {
 public:
  tl::expected<void, std::string> create_directory_all(
      const std::filesystem::path& dir) const override {
    if (directory_error) return tl::unexpected(*directory_error);
    return system_.create_directory_all(dir);
  }
  tl::expected<void, std::string> write_file_whole(const std::filesystem::path& path,
                                                   std::string_view bytes) const override {
    if (write_error) return tl::unexpected(*write_error);
    return system_.write_file_whole(path, bytes);
  }

  std::optional<std::string> directory_error;
  std::optional<std::string> write_error;

 private:
  platform::linuxos::PosixFileSystem system_;
};

// The services of an App over fixed folders, added to `Base` (App or one of its extensions).
// The URL opener is the App's own recorder unless one is given.
template <class Base = platform::App>
class FixedServices : public Base {
 public:
  FixedServices() = default;
  explicit FixedServices(std::filesystem::path data,
                         std::optional<std::filesystem::path> downloads = std::nullopt,
                         const platform::UrlOpener* urls = nullptr)
      : paths_(std::move(data), std::move(downloads)), urls_(urls) {}

  const platform::PathService& paths() const override { return paths_; }
  const platform::UrlOpener& url_opener() const override { return urls_ ? *urls_ : recorder_; }
  const platform::FileSystem& files() const override { return files_; }
  platform::ManagedState& state() override { return state_; }

  FixedPaths& fixed_paths() { return paths_; }
  FailingFileSystem& failing_files() { return files_; }
  const RecordingUrlOpener& recorder() const { return recorder_; }

 private:
  FixedPaths paths_;
  RecordingUrlOpener recorder_;
  const platform::UrlOpener* urls_ = nullptr;
  FailingFileSystem files_;
  platform::ManagedState state_;
};

using FixedApp = FixedServices<>;

}  // namespace quillnest::testing
