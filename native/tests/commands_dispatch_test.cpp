/*
 * Sends commands by name and compares the exact answer or error text for unknown names,
 * plugin-style names, bad arguments, byte payloads and absent state. Most tests use the fixture's
 * ok and err helpers on one app, and check afterwards that refused calls left nothing behind.
 * send_with_sink calls the router directly to see which commands use a part sink and when they
 * release it. The last test uses a bare TestApp, where the state was never put in place.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "support/commands_fixture.h"

namespace quillnest::testing {
namespace {

// Builds the outer text shared by all argument errors; key "id", command "delete_snippet" and
// detail "x" give "invalid args `id` for command `delete_snippet`: x".
std::string invalid_args(std::string_view key, std::string_view command, std::string_view detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(detail);
}

// The command and the key each appear twice in this text, once in the wrapper and once in the
// detail, so both helpers must change together if the wording does.
std::string missing_key(std::string_view key, std::string_view command) {
  return invalid_args(
      key, command,
      "command " + std::string(command) + " missing required key " + std::string(key));
}

class DispatchTest : public CommandsTest {};

TEST_F(DispatchTest, OnlyTheExactTenNamesAreServed) {
  // Near misses of served names: other case, a space before or after, dashes, a singular, and the
  // empty name. Names are neither trimmed nor case-folded, and the error repeats the name as sent,
  // stray space included.
  for (const char* name : {"List_snippets", "LIST_TAGS", "list_snippets ", " list_tags",
                           "list-snippets", "upsert-tag", "list_snippet", "", "plugin_app"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(err(name), "Command " + std::string(name) + " not found");
  }
}

TEST_F(DispatchTest, ShellPluginCommandsAreRefusedByTheEmptyAccessList) {
  // The prefix "plugin:" and a "|" are enough for this refusal, even with nothing around the bar
  // as in "plugin:|". The prefix is case-sensitive, as "Plugin:app|version" below shows.
  for (const char* name : {"plugin:app|version", "plugin:global-shortcut|register", "plugin:|"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(err(name), "Command " + std::string(name) + " not allowed by ACL");
  }
  // Without the "|" part a name is no plugin command, just an unknown name.
  for (const char* name :
       {"Plugin:app|version", "plugin:", "plugin:app", "plugin:list_snippets", "app|version"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(err(name), "Command " + std::string(name) + " not found");
  }
}

TEST_F(DispatchTest, ArgumentErrorsAnswerTheirTextAndChangeNothing) {
  // The literals join into one object that leaves out `id`, so that is the field the error must
  // name.
  const std::string snippet_without_id =
      R"({"snippet":{"content":"c","tags":"","is_pinned":false,"is_favorite":false,)"
      R"("is_todo":false,"is_done":false,"is_archived":false,"created_at":1,"updated_at":1}})";
  struct Case {
    const char* command;
    std::string args;
    std::string expected;
  };
  // Arguments that are no object, such as "[]" and "null", count as a missing key, and so does
  // "Id" for "id". A value of the wrong type is described with its kind and, for scalars, its
  // value, so 1.0 is reported as floating point and not as an integer. An array is accepted in
  // place of a struct, which is why ["work"] fails on its length, 1 instead of 2, and not on its
  // type.
  const Case cases[] = {
      {"upsert_snippet", "{}", missing_key("snippet", "upsert_snippet")},
      {"upsert_snippet", "[]", missing_key("snippet", "upsert_snippet")},
      {"upsert_snippet", snippet_without_id,
       invalid_args("snippet", "upsert_snippet", "missing field `id`")},
      {"upsert_snippet", R"({"snippet":7})",
       invalid_args("snippet", "upsert_snippet",
                    "invalid type: integer `7`, expected struct Snippet")},
      {"delete_snippet", R"({"id":5})",
       invalid_args("id", "delete_snippet", "invalid type: integer `5`, expected a string")},
      {"delete_snippet", R"({"Id":"s1"})", missing_key("id", "delete_snippet")},
      {"upsert_folder", R"({"folder":null})",
       invalid_args("folder", "upsert_folder", "invalid type: null, expected struct Folder")},
      {"upsert_folder", R"({"folder":{"id":"f","name":"n"}})",
       invalid_args("folder", "upsert_folder", "missing field `created_at`")},
      {"delete_folder", "{}", missing_key("id", "delete_folder")},
      {"delete_folder", R"({"id":[]})",
       invalid_args("id", "delete_folder", "invalid type: sequence, expected a string")},
      {"upsert_tag", R"({"tag":"work"})",
       invalid_args("tag", "upsert_tag", "invalid type: string \"work\", expected struct Tag")},
      {"upsert_tag", R"({"tag":["work"]})",
       invalid_args("tag", "upsert_tag", "invalid length 1, expected struct Tag with 2 elements")},
      {"open_external_url", "{}", missing_key("url", "open_external_url")},
      {"open_external_url", R"({"url":true})",
       invalid_args("url", "open_external_url", "invalid type: boolean `true`, expected a string")},
      {"export_notes_as_html", "null", missing_key("language", "export_notes_as_html")},
      {"export_notes_as_html", R"({"language":1.0})",
       invalid_args("language", "export_notes_as_html",
                    "invalid type: floating point `1.0`, expected a string")},
      {"export_notes_as_html", R"({"language":{}})",
       invalid_args("language", "export_notes_as_html", "invalid type: map, expected a string")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    EXPECT_EQ(err(c.command, c.args), c.expected);
  }
  // None of the refused calls may leave a trace: no rows, no address handed to the opener, and no
  // Downloads directory made by an export.
  EXPECT_EQ(ok("list_snippets"), "[]");
  EXPECT_EQ(ok("list_folders"), "[]");
  EXPECT_EQ(ok("list_tags"), "[]");
  EXPECT_TRUE(app_.recorder().opened().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Downloads"));
}

TEST_F(DispatchTest, ABytesPayloadFailsOnlyWhereAnArgumentIsRead) {
  const records::Arguments bytes = records::RawBytes{{1, 2, 3}};
  // The detail differs from that of a missing key, because the payload has no keys to look in.
  const auto bytes_error = [](std::string_view key, std::string_view command) {
    return invalid_args(key, command,
                        "command " + std::string(command) + " expected a value for key " +
                            std::string(key) + " but the IPC call used a bytes payload");
  };
  EXPECT_EQ(testing::send(app_, "delete_snippet", bytes).error(),
            bytes_error("id", "delete_snippet"));
  EXPECT_EQ(testing::send(app_, "upsert_tag", bytes).error(), bytes_error("tag", "upsert_tag"));
  EXPECT_EQ(testing::send(app_, "open_external_url", bytes).error(),
            bytes_error("url", "open_external_url"));
  // list_tags reads no argument from the page, so the same payload does no harm here.
  EXPECT_EQ(testing::send(app_, "list_tags", bytes).value(), "[]");
}

TEST_F(DispatchTest, ExtraKeysChangeNothing) {
  // The page's "state" key must not be taken for the managed state that the command reads under
  // that name.
  EXPECT_EQ(ok("list_tags", R"({"url":"https://x","state":"not a pool","id":5})"), "[]");
  EXPECT_EQ(ok("delete_snippet", R"({"id":"","snippet":3})"), "null");
}

TEST_F(DispatchTest, ExportAnswersTheWrittenFileAsAResultObject) {
  // One folder and no snippet, so the counts below must be 1 and 0.
  ASSERT_EQ(ok("upsert_folder", R"({"folder":{"id":"f1","name":"Work","created_at":1}})"), "null");
  const auto answer = json(ok("export_notes_as_html", R"({"language":"zh-CN"})"));
  // This reference and `path` point into `answer`, which has to stay alive while they are used.
  // std::get throws if the JSON holds another type, which fails the test.
  const auto& result = std::get<records::JsonObject>(answer.value);
  const auto& path = std::get<std::string>(result.at("file_path").value);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), dir_.path() / "Downloads");
  EXPECT_EQ(std::get<std::string>(result.at("file_name").value),
            std::filesystem::path(path).filename().string());
  // Compared as written JSON, so the size must be a plain integer and match the finished file on
  // disk.
  EXPECT_EQ(records::write_json(result.at("bytes")),
            std::to_string(std::filesystem::file_size(path)));
  EXPECT_EQ(records::write_json(result.at("snippet_count")), "0");
  EXPECT_EQ(records::write_json(result.at("folder_count")), "1");
  EXPECT_TRUE(result.contains("exported_at"));
}

// A call routed with a part sink of one element a part, as the window's bridge routes it.
struct Streamed {
  // The texts given to the sink, in the order they came.
  std::vector<std::string> parts;
  commands::Answer answer;
  bool sink_let_go = false;  // by the time routing returned
};

// Routes one call with a sink and reports its parts, its answer and whether the sink was released.
// `alive` is moved into the sink's callback, so that callback and its copies are its only owners,
// and the weak pointer expires when the last of them is destroyed.
Streamed send_with_sink(platform::App& app, std::string name, std::string_view args_json) {
  auto parts = std::make_shared<std::vector<std::string>>();
  auto alive = std::make_shared<int>();
  // Taken before the move below, after which `alive` is null.
  const std::weak_ptr<int> sink = alive;
  // A promise can only be moved; sharing it keeps the answer callback copyable.
  auto answered = std::make_shared<std::promise<commands::Answer>>();
  auto answer = answered->get_future();
  commands::route_ipc_call(
      app, {std::move(name), records::Arguments{json(args_json)},
            [answered](auto result) { answered->set_value(std::move(result)); },
            commands::PartSink{1, [parts, alive = std::move(alive)](std::string part) {
                                 parts->push_back(std::move(part));
                               }}});
  // Read before waiting for the answer, so it tells whether routing itself let go of the sink, not
  // whether it was gone by the time the command finished.
  const bool let_go = sink.expired();
  auto result = answer.get();
  return {*parts, std::move(result), let_go};
}

// Only the listing is handed the sink; every other command answers whole and never holds it.
TEST_F(DispatchTest, OnlyTheListingTakesTheCallsPartSink) {
  ASSERT_EQ(ok("upsert_folder", R"({"folder":{"id":"f1","name":"Work","created_at":3}})"), "null");
  ASSERT_EQ(ok("upsert_snippet",
               R"({"snippet":["s1","a","t","f1",false,false,false,false,false,null,null,1,2]})"),
            "null");
  ASSERT_EQ(ok("upsert_snippet",
               R"({"snippet":["s2","b","","f1",false,false,false,false,false,null,null,1,1]})"),
            "null");

  // With a part size of 1 each row fills a part, so two snippets give two parts. s1 was updated at
  // 2 and s2 at 1; s2 is part 0 and s1 part 1, so newest first is [1,0].
  const auto listed = send_with_sink(app_, "list_snippets", "{}");
  ASSERT_TRUE(listed.answer) << listed.answer.error();
  EXPECT_EQ(listed.parts.size(), 2u);
  EXPECT_EQ(*listed.answer, "[1,0]");  // s2, read first, is the older

  for (const char* command : {"list_tags", "list_folders", "upsert_tag", "delete_snippet"}) {
    SCOPED_TRACE(command);
    // The id means nothing to the two lists and names no snippet for the delete.
    const std::string args = std::string_view(command) == "upsert_tag"
                                 ? R"({"tag":{"name":"x","created_at":1}})"
                                 : R"({"id":"none"})";
    const auto whole = send_with_sink(app_, command, args);
    EXPECT_TRUE(whole.parts.empty());
    EXPECT_TRUE(whole.sink_let_go);
    // Sends the command a second time without a sink. This works because saving the same tag again
    // or deleting an unknown id gives the same answer as the first time.
    EXPECT_EQ(whole.answer, send(command, args));
  }
}

TEST(DispatchWithoutState, StateIsReadFirstAndItsAbsenceNamesTheCommand) {
  TempDir dir;
  // Unlike the fixture's app, this one is given no state before the calls.
  TestApp app(dir.path());
  for (const char* command :
       {"list_tags", "upsert_tag", "list_folders", "list_snippets", "upsert_folder",
        "delete_folder", "upsert_snippet", "delete_snippet", "export_notes_as_html"}) {
    SCOPED_TRACE(command);
    // Even a call whose other arguments are missing fails on the state first.
    EXPECT_EQ(send(app, command, "{}").error(),
              "state not managed for field `state` on command `" + std::string(command) +
                  "`. You must call `.manage()` before using this command");
  }
  // The address opener takes no state.
  EXPECT_EQ(send(app, "open_external_url", R"({"url":"https://x"})").value(), "null");
}

}  // namespace
}  // namespace quillnest::testing
