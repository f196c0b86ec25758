#pragma once

// What the command tests share: a throw-away data directory, an App that points into it, and a
// synchronous way to send one call through the router and wait for its answer.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/call.h"
#include "commands/ipc_router.h"
#include "db/pool.h"
#include "db/setup.h"
#include "platform/app.h"
#include "records/json_value.h"
#include "runtime/runtime.h"
#include "support/fixed_app.h"
#include "support/temp_dir.h"

namespace quillnest::testing {

// An App whose folders lie under `root` as the real ones lie under the home folder.
class TestApp final : public FixedApp {
 public:
  explicit TestApp(const std::filesystem::path& root, const platform::UrlOpener* urls = nullptr)
      : FixedApp(root / "data" / "com.quillnest.app", root / "Downloads", urls) {}
};

inline records::JsonValue json(std::string_view text) {
  auto value = records::parse_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? *value : records::JsonValue{nullptr};
}

// Routes one call as the window's bridge does and waits for its answer. A second answer to the
// same call would make the promise throw on the worker thread and end the test run.
inline commands::Answer send(platform::App& app, std::string name, records::Arguments args) {
  auto answered = std::make_shared<std::promise<commands::Answer>>();
  auto answer = answered->get_future();
  commands::route_ipc_call(app, {std::move(name), std::move(args), [answered](auto result) {
                                   answered->set_value(std::move(result));
                                 }});
  return answer.get();
}

inline commands::Answer send(platform::App& app, std::string name, std::string_view args_json) {
  return send(app, std::move(name), records::Arguments{json(args_json)});
}

// A test with a freshly set-up database.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ready = runtime::global().block_on(db::init_database(app_));
    ASSERT_TRUE(ready.has_value()) << ready.error();
    pool_ = *app_.state().try_get<db::DatabasePool>();
  }

  commands::Answer send(std::string name, std::string_view args_json = "{}") {
    return testing::send(app_, std::move(name), args_json);
  }

  // The answer of a call that must succeed.
  std::string ok(std::string name, std::string_view args_json = "{}") {
    auto answer = send(std::move(name), args_json);
    EXPECT_TRUE(answer.has_value()) << answer.error();
    return answer.value_or("");
  }

  // The text of a call that must fail.
  std::string err(std::string name, std::string_view args_json = "{}") {
    auto answer = send(std::move(name), args_json);
    EXPECT_FALSE(answer.has_value()) << *answer;
    return answer ? "" : answer.error();
  }

  // Values of one column of a query, as text, for checks that bypass the commands.
  std::vector<std::string> column(std::string_view sql) {
    std::vector<std::string> values;
    auto rows = pool_->fetch_all(sql).wait();
    EXPECT_TRUE(rows.has_value()) << rows.error();
    if (!rows) return values;
    for (const auto& row : rows->rows) {
      const auto& value = row.at(0);
      if (const auto* text = std::get_if<std::string>(&value)) {
        values.push_back(*text);
      } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        values.push_back(std::to_string(*number));
      } else {
        values.push_back("NULL");
      }
    }
    return values;
  }

  TempDir dir_;
  TestApp app_{dir_.path()};
  std::optional<db::DatabasePool> pool_;
};

}  // namespace quillnest::testing
