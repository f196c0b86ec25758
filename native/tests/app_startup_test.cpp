/*
 * Runs the window toggle, the shortcut handler and the app set-up against an in-memory shell, so
 * the order of platform calls and the error texts can be compared exactly. FakeShell hands out its
 * own FakeWindow and FakeShortcuts: a test sets fields such as `fail_at`, `has_main` or `refusal`,
 * calls the function, then reads back what was recorded. The set-up tests also open a database
 * file under a temporary directory. The last tests need no shell and check the built context and
 * the version parser.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/builder.h"
#include "app/context_thread.h"
#include "app/setup.h"
#include "app/window_toggle.h"
#include "db/pool.h"
#include "support/commands_fixture.h"

namespace quillnest::app {
namespace {

// Records every window operation; `fail_at` makes that one operation fail.
class FakeWindow final : public platform::Window {
 public:
  bool visible = true;
  std::optional<std::string> fail_at;
  std::vector<std::string> calls;

  // The step comes first, so a failure set for is_visible wins and `visible` is read only on
  // success.
  tl::expected<bool, std::string> is_visible() override {
    return step("is_visible").map([this] { return visible; });
  }
  tl::expected<void, std::string> hide() override { return step("hide"); }
  tl::expected<void, std::string> unminimize() override { return step("unminimize"); }
  tl::expected<void, std::string> show() override { return step("show"); }
  tl::expected<void, std::string> set_focus() override { return step("set_focus"); }

 private:
  // The call is recorded before the failure check, so the failing operation is the last entry in
  // `calls`: with `fail_at` "hide" a visible window leaves {"is_visible", "hide"} and the error
  // "hide failed". An empty `fail_at` equals no name, so every step succeeds.
  tl::expected<void, std::string> step(const std::string& name) {
    calls.push_back(name);
    if (fail_at == name) return tl::unexpected(name + " failed");
    return {};
  }
};

class FakeShortcuts final : public platform::GlobalShortcutService {
 public:
  // While set, every registration fails with exactly this text and nothing is added to
  // `registered`.
  std::optional<std::string> refusal;
  std::vector<platform::Shortcut> registered;

  tl::expected<void, std::string> register_shortcut(const platform::Shortcut& shortcut) override {
    if (refusal) return tl::unexpected(*refusal);
    registered.push_back(shortcut);
    return {};
  }
};

class FakeShell final : public testing::FixedServices<platform::ShellApp> {
 public:
  // The database tests depend on the first path: they look for quillnest.db inside it, or put a
  // plain file in its place.
  explicit FakeShell(const std::filesystem::path& root)
      : FixedServices(root / "data" / "com.quillnest.app", root / "Downloads") {}
  // The pointer is to a member, so it is valid only as long as the shell. Any label but "main", or
  // a cleared `has_main`, gives null.
  platform::Window* get_window(std::string_view label) override {
    return label == "main" && has_main ? &main : nullptr;
  }
  platform::GlobalShortcutService* global_shortcut() override { return &shortcuts; }

  bool has_main = true;
  FakeWindow main;
  FakeShortcuts shortcuts;
};

using Calls = std::vector<std::string>;

TEST(ToggleMainWindow, OperationsInOrderStoppingAtTheFirstFailure) {
  // One row holds the starting visibility, the step to fail, the calls expected and the error
  // expected, where no error means success. For {false, "show"}, unminimize passes, show is
  // recorded and fails, and set_focus is never reached.
  struct Case {
    bool visible;
    std::optional<std::string> fail_at;
    Calls calls;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {true, {}, {"is_visible", "hide"}, {}},
      {false, {}, {"is_visible", "unminimize", "show", "set_focus"}, {}},
      {true, "is_visible", {"is_visible"}, "is_visible failed"},
      {true, "hide", {"is_visible", "hide"}, "hide failed"},
      {false, "unminimize", {"is_visible", "unminimize"}, "unminimize failed"},
      {false, "show", {"is_visible", "unminimize", "show"}, "show failed"},
      {false, "set_focus", {"is_visible", "unminimize", "show", "set_focus"}, "set_focus failed"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    // A new shell for each row, so `calls` starts empty.
    FakeShell shell(dir.path());
    shell.main.visible = c.visible;
    shell.main.fail_at = c.fail_at;
    auto result = toggle_main_window(shell);
    EXPECT_EQ(shell.main.calls, c.calls) << c.fail_at.value_or("none");
    // Success is turned into an empty optional, so one comparison covers both outcomes.
    EXPECT_EQ(result ? std::nullopt : std::optional(result.error()), c.error);
  }
}

TEST(ToggleMainWindow, NoWindowIsSuccess) {
  testing::TempDir dir;
  FakeShell shell(dir.path());
  // get_window now returns null for "main" too, which the toggle must treat as nothing to do.
  shell.has_main = false;
  EXPECT_TRUE(toggle_main_window(shell));
}

TEST(OnGlobalShortcut, PressTogglesReleaseDoesNothingErrorsDropped) {
  testing::TempDir dir;
  FakeShell shell(dir.path());
  const platform::ShortcutEvent release{kToggleShortcut, platform::ShortcutState::kReleased};
  const platform::ShortcutEvent press{kToggleShortcut, platform::ShortcutState::kPressed};

  on_global_shortcut(shell, kToggleShortcut, release);
  EXPECT_TRUE(shell.main.calls.empty());
  on_global_shortcut(shell, kToggleShortcut, press);
  EXPECT_EQ(shell.main.calls, (Calls{"is_visible", "hide"}));

  // Cleared so that the next check sees the second press alone.
  shell.main.calls.clear();
  shell.main.fail_at = "is_visible";
  on_global_shortcut(shell, kToggleShortcut, press);  // must not throw or report
  EXPECT_EQ(shell.main.calls, (Calls{"is_visible"}));
}

TEST(OnAppSetup, DatabaseFirstThenTheChord) {
  testing::TempDir dir;
  FakeShell shell(dir.path());
  ASSERT_TRUE(on_app_setup(shell));
  EXPECT_TRUE(shell.state().try_get<db::DatabasePool>().has_value());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data/com.quillnest.app/quillnest.db"));
  ASSERT_EQ(shell.shortcuts.registered.size(), 1u);
  // The chord is compared as a value first, then through its readable form, so a change to either
  // the modifiers or the key shows up.
  EXPECT_EQ(shell.shortcuts.registered[0],
            (platform::Shortcut{platform::kControl | platform::kAlt, 'P'}));
  EXPECT_EQ(platform::describe_shortcut(shell.shortcuts.registered[0]), "Ctrl+Alt+P");
}

TEST(OnAppSetup, DatabaseFailureStopsBeforeTheChord) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  // A plain file where the data directory belongs makes the database impossible to open. Its
  // parent has to exist first or the file could not be created, and the temporary stream closes at
  // the end of the statement, before the set-up runs.
  std::ofstream(dir.path() / "data/com.quillnest.app") << "in the way";
  FakeShell shell(dir.path());
  auto result = on_app_setup(shell);
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
  EXPECT_TRUE(shell.shortcuts.registered.empty());
  EXPECT_FALSE(shell.state().try_get<db::DatabasePool>().has_value());
}

TEST(OnAppSetup, RefusedChordIsTheServicesText) {
  testing::TempDir dir;
  FakeShell shell(dir.path());
  shell.shortcuts.refusal = "HotKey already registered: Ctrl+Alt+P";
  auto result = on_app_setup(shell);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "HotKey already registered: Ctrl+Alt+P");
  // The database set-up has run and stays.
  EXPECT_TRUE(shell.state().try_get<db::DatabasePool>().has_value());
}

// The set-up started ahead is the one waited for: its database and its failure alike.
TEST(OnAppSetup, WaitsForTheDatabasePreparedAhead) {
  testing::TempDir dir;
  FakeShell shell(dir.path());
  // The set-up that follows must still end with one pool in the state and the chord registered
  // once.
  prepare_database(shell);
  ASSERT_TRUE(on_app_setup(shell));
  EXPECT_TRUE(shell.state().try_get<db::DatabasePool>().has_value());
  EXPECT_EQ(shell.shortcuts.registered.size(), 1u);

  testing::TempDir blocked;
  std::filesystem::create_directories(blocked.path() / "data");
  std::ofstream(blocked.path() / "data/com.quillnest.app") << "in the way";
  FakeShell failing(blocked.path());
  // The failure is looked for in the result of on_app_setup, which must also stop before
  // registering the chord.
  prepare_database(failing);
  auto result = on_app_setup(failing);
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
  EXPECT_TRUE(failing.shortcuts.registered.empty());
  EXPECT_FALSE(failing.state().try_get<db::DatabasePool>().has_value());
}

TEST(Context, BuiltOnItsThreadAroundTheGivenAssets) {
  const unsigned char bytes[] = {0};
  const EmbeddedFile files[] = {{"/index.html", bytes, 1, 0}};
  auto context = create_context_on_thread(EmbeddedAssets(files));
  ASSERT_TRUE(context);
  // Compares addresses: the context refers to the caller's array instead of copying it, so `files`
  // and `bytes` must outlive the context.
  EXPECT_EQ(context->assets->files().data(), files);

  ASSERT_EQ(context->config.windows.size(), 1u);
  const auto& window = context->config.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Quillnest");
  EXPECT_EQ(window.page, "index.html");
  EXPECT_EQ(std::tie(window.width, window.height, window.min_width, window.min_height),
            std::make_tuple(1120, 720, 960, 600));
  EXPECT_TRUE(window.resizable && window.decorations && window.visible && window.focus);
  EXPECT_EQ(context->config.identity.identifier, "com.quillnest.app");
  EXPECT_EQ(context->package_info.version.minor, 2u);
  EXPECT_EQ(context->package_info.crate_name, "quillnest");

  const auto& icon = context->default_window_icon;
  // 32 x 32 pixels of 4 bytes each make 4096; index 3 is the alpha of the first pixel.
  EXPECT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.rgba[3], 0) << "rounded corner is transparent";
  // Row 16, column 16 of a 32-pixel-wide image: (16 * 32 + 16) * 4 = 2112 is the offset of its red
  // byte, and two further on is its blue.
  const auto* centre = &icon.rgba[(16 * 32 + 16) * 4];
  EXPECT_GT(centre[0], 200);  // yellow emblem in the middle
  EXPECT_LT(centre[2], 100);
}

TEST(SemanticVersion, ParsesOnlyThreeNumbers) {
  const auto version = parse_semantic_version("0.2.0");
  EXPECT_EQ(std::tie(version.major, version.minor, version.patch), std::make_tuple(0u, 2u, 0u));
  // Covers too few parts, an empty part, letters, a fourth part and a sign; each must throw rather
  // than give a partly filled version.
  for (const char* bad : {"", "0.2", "0..0", "0.2.x", "0.2.0.1", "-1.2.3", "a.b.c"}) {
    EXPECT_THROW(parse_semantic_version(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace quillnest::app
