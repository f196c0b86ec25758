#include "commands/dispatch.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

#include "commands/answers.h"
#include "commands/folder_commands.h"
#include "commands/snippet_commands.h"
#include "commands/snippet_listing.h"
#include "commands/tag_commands.h"
#include "commands/url_command.h"
#include "db/pool.h"
#include "export/export_command.h"
#include "records/arguments.h"
#include "records/serialize.h"
#include "runtime/runtime.h"

namespace quillnest::commands {
namespace {

using records::Arguments;

// Reads a command's arguments in its fixed order and runs its body. The first argument that
// fails to read is the answer, and nothing after it runs.
using Task = runtime::Task<Answer> (*)(platform::App&, const Arguments&);
// The listing's instead, the one command that may answer in parts: it reads no payload.
using ListingTask = runtime::Task<Answer> (*)(platform::App&, const PartSink&);

struct Command {
  std::string_view name;
  Task run = nullptr;
  ListingTask list = nullptr;  // set instead of `run`
};

// The pool is set up before the shell serves any call, so this fails only in a shell that
// skipped set-up.
tl::expected<db::DatabasePool, std::string> read_state(platform::App& app,
                                                       std::string_view command) {
  if (auto pool = app.state().try_get<db::DatabasePool>()) return *std::move(pool);
  return tl::unexpected(fmt::format(
      "state not managed for field `state` on command `{}`. You must call `.manage()` before "
      "using this command",
      command));
}

constexpr std::string_view kListTags = "list_tags";
constexpr std::string_view kUpsertTag = "upsert_tag";
constexpr std::string_view kListFolders = "list_folders";
constexpr std::string_view kListSnippets = "list_snippets";
constexpr std::string_view kUpsertFolder = "upsert_folder";
constexpr std::string_view kDeleteFolder = "delete_folder";
constexpr std::string_view kUpsertSnippet = "upsert_snippet";
constexpr std::string_view kDeleteSnippet = "delete_snippet";
constexpr std::string_view kOpenExternalUrl = "open_external_url";
constexpr std::string_view kExportNotesAsHtml = "export_notes_as_html";

// Argument keys ("state" and "app" come from the shell, never from the payload).
constexpr std::string_view kTag = "tag";
constexpr std::string_view kFolder = "folder";
constexpr std::string_view kSnippet = "snippet";
constexpr std::string_view kId = "id";
constexpr std::string_view kUrl = "url";
constexpr std::string_view kLanguage = "language";

// A command whose only argument is the pool.
template <std::string_view const& Name, runtime::Task<Answer> (*Body)(const db::DatabasePool&)>
runtime::Task<Answer> run_with_state(platform::App& app, const Arguments&) {
  auto pool = read_state(app, Name);
  if (!pool) co_return failure(std::move(pool));
  co_return co_await Body(*pool);
}

// A command that takes the pool and then one argument read by `Read` under `Key`.
template <std::string_view const& Name, std::string_view const& Key, auto Read, auto Body>
runtime::Task<Answer> run_with_state_and(platform::App& app, const Arguments& args) {
  auto pool = read_state(app, Name);
  if (!pool) co_return failure(std::move(pool));
  auto value = Read(Name, Key, args);
  if (!value) co_return failure(std::move(value));
  co_return co_await Body(*pool, *value);
}

runtime::Task<Answer> run_list_snippets(platform::App& app, const PartSink& parts) {
  auto pool = read_state(app, kListSnippets);
  if (!pool) co_return failure(std::move(pool));
  co_return co_await list_snippets(*pool, parts);
}

runtime::Task<Answer> run_open_external_url(platform::App& app, const Arguments& args) {
  auto url = records::read_string_argument(kOpenExternalUrl, kUrl, args);
  if (!url) co_return failure(std::move(url));
  co_return open_external_url(app.url_opener(), *url);
}

runtime::Task<Answer> run_export_notes_as_html(platform::App& app, const Arguments& args) {
  // "app" comes from the shell and cannot fail; "state" and "language" follow it.
  auto pool = read_state(app, kExportNotesAsHtml);
  if (!pool) co_return failure(std::move(pool));
  auto language = records::read_string_argument(kExportNotesAsHtml, kLanguage, args);
  if (!language) co_return failure(std::move(language));
  auto result = co_await html_export::export_notes_as_html(app, *pool, *language);
  if (!result) co_return failure(std::move(result));
  co_return records::serialize_export_result(*result);
}

const std::array<Command, 10> kCommands{{
    {kListTags, run_with_state<kListTags, list_tags>},
    {kUpsertTag, run_with_state_and<kUpsertTag, kTag, records::read_tag_argument, upsert_tag>},
    {kListFolders, run_with_state<kListFolders, list_folders>},
    {kListSnippets, nullptr, run_list_snippets},
    {kUpsertFolder,
     run_with_state_and<kUpsertFolder, kFolder, records::read_folder_argument, upsert_folder>},
    {kDeleteFolder,
     run_with_state_and<kDeleteFolder, kId, records::read_string_argument, delete_folder>},
    {kUpsertSnippet,
     run_with_state_and<kUpsertSnippet, kSnippet, records::read_snippet_argument, upsert_snippet>},
    {kDeleteSnippet,
     run_with_state_and<kDeleteSnippet, kId, records::read_string_argument, delete_snippet>},
    {kOpenExternalUrl, run_open_external_url},
    {kExportNotesAsHtml, run_export_notes_as_html},
}};

// A task must answer exactly once, so even an exception (out of memory, say) becomes the
// call's error text instead of ending the process with the call still pending. The frame owns
// the arguments, or the listing's sink, for as long as the command runs.
runtime::Task<Answer> run_guarded(const Command& command, platform::App& app, Arguments args,
                                  PartSink parts) {
  try {
    if (command.list) co_return co_await command.list(app, parts);
    co_return co_await command.run(app, args);
  } catch (const std::exception& error) {
    co_return tl::unexpected(std::string(error.what()));
  }
}

}  // namespace

bool dispatch_command(platform::App& app, Call& call) {
  // string_view equality compares lengths first, then bytes: exact and case-sensitive.
  auto found = std::find_if(kCommands.begin(), kCommands.end(),
                            [&](const Command& command) { return command.name == call.name; });
  if (found == kCommands.end()) return false;
  // Only the listing sees the sink; the other commands never hold it.
  PartSink parts = found->list ? std::move(call.parts) : PartSink{};
  runtime::global().spawn(run_guarded(*found, app, std::move(call.args), std::move(parts)),
                          std::move(call.respond));
  return true;
}

}  // namespace quillnest::commands
