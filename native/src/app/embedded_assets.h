#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillnest::app {

// One front-end file as the build stores it: brotli-compressed bytes and the decompressed size.
struct EmbeddedFile {
  std::string_view path;  // from the root of the front-end directory: "/index.html"
  const unsigned char* data;
  std::size_t stored_size;
  std::size_t size;
};

// A served file: its decompressed bytes and its MIME type.
struct Asset {
  std::string bytes;
  std::string_view mime_type;
};

// The table of front-end files built into the program. Only files of the table are ever served;
// nothing is read from disk.
class EmbeddedAssets {
 public:
  EmbeddedAssets() = default;
  explicit EmbeddedAssets(std::span<const EmbeddedFile> files) : files_(files) {}

  // The file that a request path names (see asset_key), decompressed; nothing when the path is
  // refused, is not in the table, or its stored bytes do not decompress to the recorded size.
  std::optional<Asset> get(std::string_view request_path) const;

  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::span<const EmbeddedFile> files_;  // static storage of the generated table
};

// The table key that a request path names: percent escapes decoded, "/" meaning "/index.html".
// Refused (nothing): a path not starting with "/", a bad escape, a NUL or backslash, and any "."
// or ".." segment.
std::optional<std::string> asset_key(std::string_view request_path);

// The MIME type served for a file name, by its extension; "application/octet-stream" otherwise.
std::string_view mime_type_for(std::string_view path);

// The program's table, generated at build time from the front end's build output. Defined only
// in the program itself.
std::span<const EmbeddedFile> embedded_files();

}  // namespace quillnest::app
