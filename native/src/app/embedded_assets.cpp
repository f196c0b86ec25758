#include "app/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace quillnest::app {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_digit(text[i + 1]);
    const int low = hex_digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> asset_key(std::string_view request_path) {
  auto path = percent_decode(request_path);
  if (!path || path->empty() || path->front() != '/') return std::nullopt;
  if (path->find('\0') != std::string::npos || path->find('\\') != std::string::npos) {
    return std::nullopt;
  }
  if (*path == "/") return std::string("/index.html");
  std::string_view rest(*path);
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the '/' before the segment
    const auto end = std::min(rest.find('/'), rest.size());
    const auto segment = rest.substr(0, end);
    if (segment == "." || segment == "..") return std::nullopt;
    rest.remove_prefix(end);
  }
  return path;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
  }};
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const auto extension = name.substr(dot);
    for (const auto& [known, type] : kTypes) {
      if (std::equal(known.begin(), known.end(), extension.begin(), extension.end(),
                     [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); })) {
        return type;
      }
    }
  }
  return "application/octet-stream";
}

std::optional<Asset> EmbeddedAssets::get(std::string_view request_path) const {
  const auto key = asset_key(request_path);
  if (!key) return std::nullopt;
  const auto found = std::find_if(files_.begin(), files_.end(),
                                  [&](const EmbeddedFile& file) { return file.path == *key; });
  if (found == files_.end()) return std::nullopt;

  Asset asset{std::string(found->size, '\0'), mime_type_for(found->path)};
  std::size_t decoded = asset.bytes.size();
  const auto status = BrotliDecoderDecompress(found->stored_size, found->data, &decoded,
                                              reinterpret_cast<std::uint8_t*>(asset.bytes.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != found->size) return std::nullopt;
  return asset;
}

}  // namespace quillnest::app
