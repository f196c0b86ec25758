/*
 * Tests the rules that decide what the page can load: how a request path becomes an asset key,
 * which MIME type a key gets, what the asset table serves, and which addresses count as the app's
 * own. The rule tests walk a table of inputs and expected results and print the input on failure,
 * so the broken row can be told from the message. The asset test compresses its own content first
 * and then reads it back through EmbeddedAssets.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_origin.h"
#include "app/embedded_assets.h"

namespace quillnest::app {
namespace {

// nullopt means the path is refused. The escaped dot-dot rows require that segments are checked
// after percent-decoding, and the backslash, NUL and broken-escape rows must be refused outright,
// not repaired.
TEST(AssetKey, PathRules) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/index-1a2b.js", "/assets/index-1a2b.js"},
      {"/assets/with%20space.svg", "/assets/with space.svg"},
      {"", std::nullopt},
      {"index.html", std::nullopt},
      {"/../index.html", std::nullopt},
      {"/assets/../index.html", std::nullopt},
      {"/assets/..", std::nullopt},
      {"/%2e%2e/etc/passwd", std::nullopt},
      {"/assets/%2E%2E/index.html", std::nullopt},
      {"/./index.html", std::nullopt},
      {"/assets\\..\\index.html", std::nullopt},
      {"/index.html%00.js", std::nullopt},
      {"/bad%zzescape", std::nullopt},
      {"/cut%2", std::nullopt},
      {"/cut%", std::nullopt},
      {"/..hidden/x.js", "/..hidden/x.js"},  // a dot-dot prefix is just a name
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(asset_key(path), key) << path;
}

// The last extension decides, so index.js.map is JSON and not a script, and its case is ignored,
// as photo.PNG shows. Names without an extension get the generic binary type.
TEST(MimeType, ByExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/assets/index-B41.js", "text/javascript"},
      {"/assets/index-D3a.css", "text/css"},
      {"/assets/logo.svg", "image/svg+xml"},
      {"/assets/photo.PNG", "image/png"},
      {"/assets/font.woff2", "font/woff2"},
      {"/manifest.json", "application/json"},
      {"/assets/index.js.map", "application/json"},
      {"/LICENSE", "application/octet-stream"},
      {"/assets.d/blob", "application/octet-stream"},  // a dot in a folder name is no extension
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

std::vector<unsigned char> brotli(const std::string& text) {
  // The buffer starts at the encoder's worst-case size. `size` goes in as that capacity and comes
  // back as the number of bytes written, to which the vector is then cut.
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

TEST(EmbeddedAssets, ServesOnlyTableFilesDecompressed) {
  const std::string page = "<!doctype html><p>hello</p>";
  // A long run of one character compresses to a small fraction of its 5000 bytes, so the output is
  // much larger than the stored input.
  const std::string script(5000, 'x');
  const auto page_bytes = brotli(page);
  const auto script_bytes = brotli(script);
  // The entries point into the vectors above without owning them, so those must outlive `assets`.
  // The broken entry claims 5001 bytes for data that unpacks to 5000.
  const EmbeddedFile files[] = {
      {"/index.html", page_bytes.data(), page_bytes.size(), page.size()},
      {"/assets/app.js", script_bytes.data(), script_bytes.size(), script.size()},
      // A size that does not match what the bytes decompress to: never served half-read.
      {"/assets/broken.js", script_bytes.data(), script_bytes.size(), script.size() + 1},
  };
  const EmbeddedAssets assets(files);

  auto index = assets.get("/");
  // ASSERT ends the test here on failure, before the empty result would be dereferenced.
  ASSERT_TRUE(index);
  EXPECT_EQ(index->bytes, page);
  EXPECT_EQ(index->mime_type, "text/html");
  auto app = assets.get("/assets/app.js");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->bytes, script);
  EXPECT_EQ(app->mime_type, "text/javascript");

  // Lookup is exact: a different letter case or a trailing slash makes another key, and that key
  // is not in the table.
  for (const char* refused : {"/assets/missing.js", "/assets/../index.html", "/assets/broken.js",
                              "/ASSETS/app.js", "/assets/app.js/"}) {
    EXPECT_FALSE(assets.get(refused)) << refused;
  }
}

// Comparing only the start of the address would not do: the refused rows include longer hosts that
// begin with `app`, and one where `app` is merely the user name before another host. Of the about:
// addresses, just the two empty documents pass.
TEST(AppOrigin, OnlyOurOriginAndEmptyDocuments) {
  EXPECT_EQ(app_url("index.html"), "quillnest://app/index.html");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"quillnest://app/index.html", true},
      {"quillnest://app/", true},
      {"quillnest://app", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"quillnest://app.example.com/", false},
      {"quillnest://app@example.com/", false},
      {"quillnest://apps/", false},
      {"quillnest://other/index.html", false},
      {"https://example.com/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,hi", false},
      {"about:config", false},
      {"", false},
  };
  for (const auto& [uri, allowed] : cases) EXPECT_EQ(is_app_address(uri), allowed) << uri;
}

}  // namespace
}  // namespace quillnest::app
