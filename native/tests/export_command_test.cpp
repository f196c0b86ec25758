// The export command against a real database and real directories.
#include "export/export_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/setup.h"
#include "export/wall_clock.h"
#include "runtime/runtime.h"
#include "support/fixed_app.h"
#include "support/html_tree.h"
#include "support/temp_dir.h"

namespace quillnest::html_export {
namespace {

namespace fs = std::filesystem;
using quillnest::testing::find_elements;
using quillnest::testing::HtmlNode;

// Binary mode keeps the bytes unchanged, so the size can be compared with the reported count. A
// file that cannot be opened gives an empty string, which the callers' checks then reject.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file below `dir`, for "nothing was written anywhere else".
std::vector<fs::path> files_below(const fs::path& dir) {
  std::vector<fs::path> files;
  // The directory iterator would throw on a missing path. An empty list therefore means either no
  // directory or no files, and tests that need to tell them apart also call fs::exists().
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Directories are walked but not listed, so a count of zero still allows for empty folders.
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

class ExportCommand : public ::testing::Test {
 protected:
  // Gives each test its own directories and a freshly set up database. The paths are set first
  // because init_database() receives app_ and works with what it holds.
  void SetUp() override {
    app_.fixed_paths().data = root_ / "data" / "com.quillnest.app";
    app_.fixed_paths().downloads = root_ / "Downloads";
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on to dereference
    // an empty pool_.
    ASSERT_TRUE(runtime::global().block_on(db::init_database(app_)).has_value());
    pool_ = *app_.state().try_get<db::DatabasePool>();
  }
  // Waits for the insert, so the row is there before the export reads. An ASSERT_ that fails in a
  // helper leaves only the helper; the test is marked as failed but continues.
  void folder(const std::string& id, const std::string& name, std::int64_t created_at) {
    ASSERT_TRUE(pool_
                    ->execute("INSERT INTO folders (id, name, created_at) VALUES (?1, ?2, ?3)",
                              {id, name, created_at})
                    .wait());
  }

  // One snippet to insert, with defaults for whatever a test does not care about. Tests fill it
  // with designated initializers, which must follow the order of declaration, so moving a field
  // breaks those calls.
  struct Row {
    std::string content;
    bool pinned = false, favorite = false, todo = false, done = false, archived = false;
    std::optional<std::int64_t> deleted_at = std::nullopt;
    std::int64_t created_at = 0;
    std::int64_t updated_at = 0;
    std::optional<std::string> folder_id = std::nullopt;
    std::string tags = "";
  };

  void snippet(const Row& row) {
    // The counter is static and keeps running from one test to the next, so ids differ within a
    // database without being predictable from a single test.
    static int next = 0;
    const auto flag = [](bool b) { return db::Bind(std::int64_t{b ? 1 : 0}); };
    // A missing value is bound as std::monostate, which keeps "no folder" apart from an empty
    // folder id; opt_int does the same for a missing stamp as against zero.
    const auto opt_text = [](const std::optional<std::string>& v) {
      return v ? db::Bind(*v) : db::Bind(std::monostate{});
    };
    const auto opt_int = [](const std::optional<std::int64_t>& v) {
      return v ? db::Bind(*v) : db::Bind(std::monostate{});
    };
    // An archived row takes its updated_at as archived_at, and other rows get none. The typed
    // empty optional in that choice makes both branches an optional, so "none" does not turn into
    // a zero.
    ASSERT_TRUE(
        pool_
            ->execute("INSERT INTO snippets (id, content, tags, folder_id, is_pinned, is_favorite, "
                      "is_todo, "
                      "is_done, is_archived, archived_at, deleted_at, created_at, updated_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                      {"s" + std::to_string(next++), row.content, row.tags, opt_text(row.folder_id),
                       flag(row.pinned), flag(row.favorite), flag(row.todo), flag(row.done),
                       flag(row.archived),
                       opt_int(row.archived ? row.updated_at : std::optional<std::int64_t>{}),
                       opt_int(row.deleted_at), row.created_at, row.updated_at})
            .wait());
  }

  // Runs the asynchronous export to its end on the calling thread, so the file can be examined as
  // soon as this returns. It also serves as the body of several threads in the racing test.
  tl::expected<records::ExportResult, std::string> run(std::string_view language = "en") {
    return runtime::global().block_on(export_notes_as_html(app_, *pool_, language));
  }

  // The written page, parsed; checks the result against the file on disk.
  HtmlNode written_page(const records::ExportResult& result, std::string* text = nullptr) {
    // Reads the path the export reported, so a wrong file_path fails at the size check with an
    // empty page.
    const std::string page = read_file(result.file_path);
    EXPECT_EQ(page.size(), result.bytes);
    // Handed over before parsing, so the caller has the text even when the page turns out not to
    // parse.
    if (text) *text = page;
    auto tree = quillnest::testing::parse_html(page);
    EXPECT_TRUE(tree.has_value()) << tree.error();
    if (!tree) return {};
    // Ties the reported count to the cards really on the page, not to the number the page prints
    // in its statistics.
    EXPECT_EQ(find_elements(*tree, "article", "note-card").size(), result.snippet_count);
    return *tree;
  }

  // Goes through the h2 elements as they stand in the document, so comparing the result checks the
  // order of the cards as well as which ones are there.
  static std::vector<std::string> titles(const HtmlNode& page) {
    std::vector<std::string> out;
    for (const HtmlNode* h2 : find_elements(page, "h2")) out.push_back(h2->text_content());
    return out;
  }

  testing::TempDir dir_;
  // Initialised from dir_, so dir_ must stay declared above it. Members are destroyed in reverse
  // order, which lets go of the pool and the app before the temporary directory.
  const fs::path root_ = dir_.path();
  testing::FixedApp app_;
  // Optional because there is no pool until SetUp() has initialised the database.
  std::optional<db::DatabasePool> pool_;
};

TEST_F(ExportCommand, EmptyDatabaseStillWritesTheFramedPage) {
  const std::int64_t before = unix_milliseconds(std::chrono::system_clock::now());
  auto result = run();
  const std::int64_t after = unix_milliseconds(std::chrono::system_clock::now());
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->snippet_count, 0u);
  EXPECT_EQ(result->folder_count, 0u);
  EXPECT_GE(result->exported_at, before);
  EXPECT_LE(result->exported_at, after);

  // The prefix "quillnest-export-" has 17 characters and ".html" has 5, together 22. A name of 32
  // characters therefore leaves the ten digits in the middle.
  const std::string seconds = result->file_name.substr(17, result->file_name.size() - 22);
  EXPECT_EQ(result->file_name, "quillnest-export-" + seconds + ".html");
  ASSERT_FALSE(seconds.empty());
  EXPECT_NE(seconds[0], '0');
  EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos);
  // The second in the name may come from a later clock reading than exported_at, but not from an
  // earlier one, so the two need not agree when a second ends in between.
  EXPECT_GE(std::stoll(seconds), result->exported_at / 1000);
  EXPECT_LE(std::stoll(seconds), after / 1000);
  EXPECT_EQ(result->file_path, (root_ / "Downloads" / result->file_name).string());
  EXPECT_EQ(files_below(root_ / "data" / "com.quillnest.app" / "exports").size(), 0u);

  std::string text;
  const HtmlNode page = written_page(*result, &text);
  EXPECT_TRUE(text.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(text.find("<section class=\"notes\">\n        \n      </section>"), std::string::npos);
}

// Live notes come before archived ones, pinned before the rest within each group, then newest
// creation first. The creation times 300, 200 and 100 give "live new", "filed", "live old".
TEST_F(ExportCommand, ExportsAllButTheRecycleBinInCardOrder) {
  folder("f-used", "Used", 2);
  folder("f-unused", "Unused", 1);
  folder("f-binned", "Only binned", 3);
  // Its updated_at of 9999 against 1 for the next note would swap the two if the order followed
  // the last change instead of the creation.
  snippet({.content = "live old", .created_at = 100, .updated_at = 9999});
  snippet({.content = "live new", .created_at = 300, .updated_at = 1});
  snippet({.content = "live pinned old", .pinned = true, .created_at = 50});
  snippet({.content = "archived new", .archived = true, .created_at = 900});
  snippet({.content = "archived pinned", .pinned = true, .archived = true, .created_at = 10});
  // Pinned and newer than the live notes, so it would head the list if the bin were not left out.
  // Its folder still counts.
  snippet({.content = "binned",
           .pinned = true,
           .deleted_at = 5,
           .created_at = 5000,
           .folder_id = "f-binned"});
  snippet({.content = "binned archived", .archived = true, .deleted_at = 5, .created_at = 6000});
  snippet({.content = "filed",
           .favorite = true,
           .todo = true,
           .done = true,
           .created_at = 200,
           .folder_id = "f-used",
           .tags = "a, b"});

  auto result = run();
  ASSERT_TRUE(result.has_value()) << result.error();
  // Eight snippets were inserted and two have a deleted_at. The folder count covers the whole
  // table, including the unused folder and the one whose only note is in the bin.
  EXPECT_EQ(result->snippet_count, 6u);
  EXPECT_EQ(result->folder_count, 3u);
  const HtmlNode page = written_page(*result);
  EXPECT_EQ(titles(page),
            (std::vector<std::string>{"live pinned old", "live new", "filed", "live old",
                                      "archived pinned", "archived new"}));
  const auto metas = find_elements(page, "span", "meta");
  std::vector<std::string> folders;
  for (const HtmlNode* meta : metas) {
    // Searching for the class "meta" also finds the "meta date" spans. Dropping those leaves one
    // folder label per card, so index 2 belongs to the third card, "filed".
    if (!meta->has_class("date")) folders.push_back(meta->text_content());
  }
  EXPECT_EQ(folders[2], "Used");
  EXPECT_EQ(folders[0], "Uncategorized");
  const auto values = find_elements(page, "div", "value");
  // The first value is the generation date, which is why the counts start at index 1.
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[1]->text_content(), "6");  // notes
  EXPECT_EQ(values[2]->text_content(), "3");  // folders
  // Two and not three: an archived note in the recycle bin is left out of the statistics as well
  // as the cards.
  EXPECT_EQ(values[3]->text_content(), "2");  // archived
  EXPECT_EQ(values[4]->text_content(), "1");  // favorites
  EXPECT_EQ(values[5]->text_content(), "1");  // todos
}

TEST_F(ExportCommand, LanguageIsPassedOnUnchanged) {
  snippet({.content = "x", .pinned = true});
  const std::vector<std::pair<std::string, std::string>> cases{
      {"zh-CN", "Quillnest 笔记导出"},     {"ja-JP", "Quillnest ノート書き出し"},
      {"", "Quillnest Notes Export"},      {"EN", "Quillnest Notes Export"},
      {"zh-cn", "Quillnest Notes Export"}, {"fr", "Quillnest Notes Export"},
  };
  for (const auto& [code, title] : cases) {
    // Runs that fall within one second share a file name and replace each other, so each page is
    // read before the next export starts.
    auto result = run(code);
    ASSERT_TRUE(result.has_value()) << result.error();
    const HtmlNode page = written_page(*result);
    // The attribute repeats the code as given, even "EN", "fr" or an empty one, while the title
    // falls back to English for those.
    EXPECT_EQ(find_elements(page, "html")[0]->attribute("lang"), code);
    EXPECT_EQ(find_elements(page, "h1")[0]->text_content(), title) << code;
  }
}

TEST_F(ExportCommand, BytesCountTheUtf8OfTheWrittenPage) {
  snippet({.content = "笔记 ノート 😀"});
  auto result = run("ja-JP");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(fs::file_size(result->file_path), result->bytes);
  const std::string page = read_file(result->file_path);
  std::size_t characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes, whose top two bits are 10. 笔 is three
  // bytes and the emoji four, yet each adds one, so the byte count must come out larger than this.
  for (char c : page) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  EXPECT_GT(result->bytes, characters);
}

TEST_F(ExportCommand, ReplacesAFileOfTheSameName) {
  fs::create_directories(root_ / "Downloads");
  // Stand-ins for the next few seconds' names, larger than any page here.
  const std::int64_t now = unix_seconds(std::chrono::system_clock::now());
  // Five consecutive seconds are covered because the export picks its name from the clock only
  // when it runs. The stream is a temporary, so each file is closed before the next one is made.
  for (std::int64_t s = now; s < now + 5; ++s) {
    std::ofstream(root_ / "Downloads" / ("quillnest-export-" + std::to_string(s) + ".html"))
        << std::string(100000, 'z');
  }
  snippet({.content = "kept"});
  auto result = run();
  ASSERT_TRUE(result.has_value()) << result.error();
  written_page(*result);  // exactly the page, no leftover bytes of the old file

  // Exports racing within one second all succeed and leave one whole page of one of them.
  std::vector<tl::expected<records::ExportResult, std::string>> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Each thread writes only its own element of a vector that no longer changes size, so no lock
    // is needed. The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&, i] { results[i] = run(i % 2 ? "zh-CN" : "en"); });
  }
  // The results may be read only after each thread has been joined.
  for (std::thread& t : threads) t.join();
  for (const auto& r : results) {
    ASSERT_TRUE(r.has_value()) << r.error();
    // The file may hold the page of another thread, in another language and size, so it is checked
    // for being one complete page and not against this result's byte count.
    auto tree = quillnest::testing::parse_html(read_file(r->file_path));
    EXPECT_TRUE(tree.has_value()) << tree.error();
  }
  // A temporary file left under some other name would show up here.
  for (const fs::path& file : files_below(root_ / "Downloads")) {
    EXPECT_TRUE(file.filename().string().starts_with("quillnest-export-")) << file;
  }
}

TEST_F(ExportCommand, WithoutDownloadsFallsBackToExportsUnderTheDataDirectory) {
  // Only a missing downloads setting leads to the fallback. A folder that is set but cannot be
  // used is an error, as a later test shows.
  app_.fixed_paths().downloads.reset();
  auto result = run();
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->file_path,
            (root_ / "data" / "com.quillnest.app" / "exports" / result->file_name).string());
  written_page(*result);

  // Downloads is still unset, so with the data directory gone too there is no place left to write
  // to. The database is already open and does not need the path again.
  app_.fixed_paths().data.reset();
  EXPECT_EQ(run().error(), "unknown path");
}

TEST_F(ExportCommand, CreatesAMissingDownloadsFolderWithItsParents) {
  // The path keeps its trailing slash, and the reported path must join the name to it without
  // adding a second one.
  app_.fixed_paths().downloads = root_.string() + "/deep/er/Downloads/";
  auto result = run();
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->file_path, root_.string() + "/deep/er/Downloads/" + result->file_name);
  written_page(*result);
}

TEST_F(ExportCommand, UnusableDownloadsFailsWithTheSystemTextAndWritesNothingElsewhere) {
  std::ofstream(root_ / "blocker") << "a file, not a folder";
  // The system's answer depends on where the file stands: as the folder itself it "exists", as a
  // parent it is "not a directory".
  const std::vector<std::pair<fs::path, std::string>> cases{
      {root_ / "blocker", "File exists (os error 17)"},
      {root_ / "blocker" / "Downloads", "Not a directory (os error 20)"},
  };
  for (const auto& [downloads, text] : cases) {
    app_.fixed_paths().downloads = downloads;
    auto result = run();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), text);
  }
  EXPECT_EQ(files_below(root_).size(), 2u);  // the blocker and the database
  // The exports folder under the data directory must not even be created, or the user would find
  // the file somewhere other than the chosen folder.
  EXPECT_FALSE(fs::exists(root_ / "data" / "com.quillnest.app" / "exports"));

  // A directory standing where the file should go.
  app_.fixed_paths().downloads = root_ / "Downloads";
  const std::int64_t now = unix_seconds(std::chrono::system_clock::now());
  for (std::int64_t s = now; s < now + 5; ++s) {
    // A regular file of that name gets replaced, but a directory cannot be. Several seconds are
    // covered for the same reason as in the replacement test.
    fs::create_directories(root_ / "Downloads" /
                           ("quillnest-export-" + std::to_string(s) + ".html"));
  }
  auto result = run();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Is a directory (os error 21)");
  EXPECT_EQ(files_below(root_ / "Downloads").size(), 0u);  // no temporary left behind
}

TEST_F(ExportCommand, ADownloadsLinkThatLeadsNowhereSaysSoAndMakesNothing) {
  const fs::path gone = root_ / "unmounted" / "Downloads";
  fs::create_directory_symlink(gone, root_ / "link");
  // The link points to its own name, so following it never reaches an end and the system gives up
  // with its own error; the dangling links get a message written for them.
  fs::create_directory_symlink("loop", root_ / "loop");
  // The text names the link itself, without a trailing slash, even when the setting ends in one or
  // points to a folder below the link.
  const std::string dangling = (root_ / "link").string() + " is a symbolic link to " +
                               gone.string() + ", which does not exist";
  const std::vector<std::pair<fs::path, std::string>> cases{
      {root_ / "link", dangling},
      {root_.string() + "/link/", dangling},
      {root_ / "link" / "Downloads", dangling},  // a parent that leads nowhere
      {root_ / "loop", "Too many levels of symbolic links (os error 40)"},
  };
  for (const auto& [downloads, text] : cases) {
    app_.fixed_paths().downloads = downloads;
    auto result = run();
    ASSERT_FALSE(result.has_value()) << downloads;
    EXPECT_EQ(result.error(), text) << downloads;
  }
  // Creating the missing folders behind the link would leave "unmounted" behind. The export must
  // report the broken link instead of filling in its target.
  EXPECT_FALSE(fs::exists(root_ / "unmounted"));
  EXPECT_FALSE(fs::exists(root_ / "data" / "com.quillnest.app" / "exports"));
}

TEST_F(ExportCommand, AFailingFileOperationIsTheAnswerAndNothingIsWritten) {
  app_.failing_files().directory_error = "Permission denied (os error 13)";
  EXPECT_EQ(run().error(), "Permission denied (os error 13)");
  // Cleared before the second run, so that the second answer can come only from the failing write.
  app_.failing_files().directory_error.reset();
  app_.failing_files().write_error = "No space left on device (os error 28)";
  EXPECT_EQ(run().error(), "No space left on device (os error 28)");
  EXPECT_EQ(files_below(root_ / "Downloads").size(), 0u);
}

TEST_F(ExportCommand, PathThatIsNotUtf8IsReportedWithReplacementCharacters) {
  // 0xFF cannot occur in UTF-8, and 0xC3 opens a two-byte sequence that "n" does not complete.
  // Each bad byte becomes one U+FFFD, written as EF BF BD, and the "n" is kept.
  app_.fixed_paths().downloads = root_ / "bad\xFF\xC3name";
  auto result = run();
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->file_path,
            root_.string() + "/bad\xEF\xBF\xBD\xEF\xBF\xBDname/" + result->file_name);
  // The file lies under the raw bytes, not under the reported text. That is why this test does not
  // use written_page(), which opens the reported path.
  EXPECT_TRUE(fs::exists(root_ / "bad\xFF\xC3name" / result->file_name));
}

TEST_F(ExportCommand, DatabaseFailuresEndTheExportBeforeAnyFile) {
  // A row another tool wrote with the wrong storage class is reported, not exported.
  ASSERT_TRUE(pool_
                  ->execute("INSERT INTO snippets (id, content, tags, created_at, updated_at) "
                            "VALUES ('x', x'00ff', '', 0, 0)")
                  .wait());
  auto result = run();
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("content"), std::string::npos) << result.error();
  // The folder is absent because the rows are read before anything is created on disk; a failed
  // read must not leave an empty folder behind.
  EXPECT_FALSE(fs::exists(root_ / "Downloads"));

  // Removes the unreadable row first, so the next failure can come only from the missing folders
  // table.
  ASSERT_TRUE(pool_->execute("DELETE FROM snippets").wait());
  ASSERT_TRUE(pool_->execute("DROP TABLE folders").wait());
  result = run();
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().starts_with("error returned from database: ")) << result.error();
  EXPECT_NE(result.error().find("no such table: folders"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "Downloads"));
}

TEST(WallClock, WholeUnitsSinceTheEpochAndZeroBeforeIt) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const system_clock::time_point epoch{};
  // A clock set before 1970 gives zero instead of a negative stamp: 1500 ms before the epoch would
  // otherwise be -1500.
  EXPECT_EQ(unix_milliseconds(epoch - milliseconds(1500)), 0);
  EXPECT_EQ(unix_seconds(epoch - milliseconds(1500)), 0);
  EXPECT_EQ(unix_milliseconds(epoch - std::chrono::nanoseconds(1)), 0);
  EXPECT_EQ(unix_milliseconds(epoch), 0);
  // Fractions are cut off, not rounded. 1999999 microseconds are 1999.999 ms, which gives 1999 and
  // not 2000, and 1 second and not 2.
  EXPECT_EQ(unix_milliseconds(epoch + std::chrono::microseconds(1999999)), 1999);
  EXPECT_EQ(unix_seconds(epoch + std::chrono::microseconds(1999999)), 1);
  EXPECT_EQ(unix_milliseconds(epoch + milliseconds(1700000000123)), 1700000000123);
}

}  // namespace
}  // namespace quillnest::html_export
