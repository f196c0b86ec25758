// Feeds arbitrary argument payloads to every command through dispatch_command, against one
// temporary database. The first byte picks the command (and, with its high bit, a raw-bytes
// payload); the rest is the payload. Each call must be answered exactly once, and a success
// must be valid JSON.

#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include "commands/dispatch.h"
#include "db/setup.h"
#include "platform/app.h"
#include "records/json_value.h"
#include "runtime/runtime.h"
#include "support/fixed_app.h"

namespace {

using namespace quillnest;

constexpr std::array<std::string_view, 10> kCommands = {
    "list_tags",         "upsert_tag",          "list_folders",   "list_snippets",
    "upsert_folder",     "delete_folder",       "upsert_snippet", "delete_snippet",
    "open_external_url", "export_notes_as_html"};

// Accepted addresses are only recorded: a fuzzer must not start browsers.
testing::FixedApp* app = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string root = (std::filesystem::temp_directory_path() / "quillnest-fuzz-XXXXXX").string();
  if (!::mkdtemp(root.data())) std::abort();
  app = new testing::FixedApp(std::filesystem::path(root) / "data",
                              std::filesystem::path(root) / "Downloads");
  if (!runtime::global().block_on(db::init_database(*app))) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view payload(reinterpret_cast<const char*>(data + 1), size - 1);
  records::Arguments args = records::RawBytes{{data + 1, data + size}};
  if ((data[0] & 0x80) == 0) {
    auto parsed = records::parse_json(payload);
    if (!parsed) return 0;
    args = std::move(*parsed);
  }

  auto answered = std::make_shared<std::promise<commands::Answer>>();
  auto answer = answered->get_future();
  commands::Call call{std::string(kCommands[data[0] % kCommands.size()]), std::move(args),
                      [answered](commands::Answer result) {
                        answered->set_value(std::move(result));  // throws on a second answer
                      }};
  if (!commands::dispatch_command(*app, call)) std::abort();
  const commands::Answer result = answer.get();
  if (result ? !records::parse_json(*result) : result.error().empty()) std::abort();
  return 0;
}
