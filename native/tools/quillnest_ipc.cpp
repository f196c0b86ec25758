// quillnest-ipc: the native core without a window, driven by JSON lines.
//
// Each input line is {"id": <any JSON>, "cmd": "<name>", "args": <any JSON>} or, for a raw-bytes
// payload, {"id": ..., "cmd": ..., "bytes": "<base64>"}; a missing "args" is the empty object.
// Each call is answered by one output line, in completion order: {"id": ..., "ok": <result>} or
// {"id": ..., "err": "<text>"}. Calls run concurrently through the same router as the window's
// bridge. A line that is not such a request is answered with an "err" under its id: for a line
// whose JSON breaks off, an "id" member read before the fault; null when none can be read. Blank
// lines are skipped. Standard output carries the answers alone: a program that a call starts (the
// browser of open_external_url) writes its own output to /dev/null. At end of input every pending
// call is awaited, then the exit status is 0. A failing database set-up is written to standard
// error and ends the process with status 101.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/ipc_router.h"
#include "db/setup.h"
#include "platform/linux/linux_app.h"
#include "records/base64.h"
#include "records/json_value.h"
#include "records/serialize.h"
#include "runtime/runtime.h"

namespace {

using quillnest::commands::Answer;
using quillnest::records::JsonObject;
using quillnest::records::JsonValue;

// Answers arrive from worker threads; whole lines are written under one lock and flushed, so a
// reader never sees two answers interleaved or an answer held back in a buffer.
class Output {
 public:
  explicit Output(FILE* stream) : stream_(stream) {}

  void started() {
    std::lock_guard lock(mutex_);
    ++pending_;
  }

  // The result text is written as it stands, between its two short pieces: a listing of many
  // megabytes is never copied into a line first.
  void answer(const JsonValue& id, const Answer& answer) {
    std::string head = "{\"id\":" + quillnest::records::write_json(id);
    std::string_view body;
    std::string error;
    if (answer) {
      head += ",\"ok\":";
      body = *answer;
    } else {
      head += ",\"err\":";
      quillnest::records::append_json_string(error, answer.error());
      body = error;
    }
    std::lock_guard lock(mutex_);
    std::fwrite(head.data(), 1, head.size(), stream_);
    std::fwrite(body.data(), 1, body.size(), stream_);
    std::fwrite("}\n", 1, 2, stream_);
    std::fflush(stream_);
    if (--pending_ == 0) idle_.notify_all();
  }

  void wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return pending_ == 0; });
  }

 private:
  FILE* const stream_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t pending_ = 0;
};

struct Request {
  JsonValue id;
  std::string cmd;
  quillnest::records::Arguments args;
};

// What is wrong with a line, and the id to answer it under (null when none can be read).
struct Rejection {
  JsonValue id;
  std::string text;
};

std::size_t skip_space(std::string_view text, std::size_t at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
    ++at;
  }
  return at;
}

// Where the JSON value that starts at `at` ends, judged by its quotes and brackets alone (the
// parser judges what lies between), or nothing when it does not end on the line.
std::optional<std::size_t> value_end(std::string_view text, std::size_t at) {
  const auto string_end = [&](std::size_t quote) -> std::optional<std::size_t> {
    for (std::size_t i = quote + 1; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '"') {
        return i + 1;
      }
    }
    return std::nullopt;
  };
  if (at >= text.size()) return std::nullopt;
  if (text[at] == '"') return string_end(at);
  if (text[at] == '{' || text[at] == '[') {
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
      if (text[i] == '"') {
        auto end = string_end(i);
        if (!end) return std::nullopt;
        i = *end - 1;
      } else if (text[i] == '{' || text[i] == '[') {
        ++depth;
      } else if ((text[i] == '}' || text[i] == ']') && --depth == 0) {
        return i + 1;
      }
    }
    return std::nullopt;
  }
  const std::size_t end = text.find_first_of(",}] \t\r\n", at);
  return end == at ? std::nullopt : std::optional(std::min(end, text.size()));
}

// The "id" of a line whose JSON does not parse as a whole: the object's members are read in
// order up to the first fault, and the last "id" among them counts; null when there is none.
JsonValue readable_id(std::string_view line) {
  JsonValue id{nullptr};
  std::size_t at = skip_space(line, 0);
  if (at >= line.size() || line[at] != '{') return id;
  for (at = skip_space(line, at + 1); at < line.size() && line[at] == '"';) {
    const auto key_end = value_end(line, at);
    if (!key_end) break;
    const auto key = quillnest::records::parse_json(line.substr(at, *key_end - at));
    at = skip_space(line, *key_end);
    if (!key || at >= line.size() || line[at] != ':') break;
    at = skip_space(line, at + 1);
    const auto end = value_end(line, at);
    if (!end) break;
    auto value = quillnest::records::parse_json(line.substr(at, *end - at));
    if (!value) break;
    if (std::get<std::string>(key->value) == "id") id = *std::move(value);
    at = skip_space(line, *end);
    if (at >= line.size() || line[at] != ',') break;
    at = skip_space(line, at + 1);
  }
  return id;
}

// The request of one line, or why it is none.
tl::expected<Request, Rejection> read_request(std::string_view line) {
  auto bad = [](JsonValue id, std::string text) {
    return tl::unexpected(Rejection{std::move(id), "invalid request: " + std::move(text)});
  };
  auto parsed = quillnest::records::parse_json(line);
  if (!parsed) return bad(readable_id(line), parsed.error());
  auto* object = std::get_if<JsonObject>(&parsed->value);
  if (!object) return bad(JsonValue{nullptr}, "a request must be a JSON object");

  Request request{JsonValue{nullptr}, {}, JsonValue{JsonObject{}}};
  if (auto id = object->find("id"); id != object->end()) request.id = id->second;
  auto cmd = object->find("cmd");
  const std::string* name =
      cmd == object->end() ? nullptr : std::get_if<std::string>(&cmd->second.value);
  if (!name) return bad(request.id, "\"cmd\" must be a string");
  request.cmd = *name;

  if (auto bytes = object->find("bytes"); bytes != object->end()) {
    const auto* text = std::get_if<std::string>(&bytes->second.value);
    auto data = text ? quillnest::records::decode_base64(*text) : std::nullopt;
    if (!data) return bad(request.id, "\"bytes\" must be a base64 string");
    request.args = quillnest::records::RawBytes{std::move(*data)};
  } else if (auto args = object->find("args"); args != object->end()) {
    request.args = args->second;
  }
  return request;
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Standard output for the answers alone. Programs that calls start inherit descriptor 1 (GIO
// starts a browser with the standard streams it finds), so descriptor 1 is turned to /dev/null
// and the answers go out through a copy of it that is closed in every child.
FILE* answer_stream() {
  const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  FILE* stream = copy < 0 ? nullptr : ::fdopen(copy, "w");
  if (stream && null >= 0 && ::dup2(null, STDOUT_FILENO) >= 0) {
    ::close(null);
    return stream;
  }
  // Without a copy or /dev/null the answers share descriptor 1 with what calls start.
  if (stream) {
    std::fclose(stream);
  } else if (copy >= 0) {
    ::close(copy);
  }
  if (null >= 0) ::close(null);
  return stdout;
}

}  // namespace

int main() {
  FILE* const answers = answer_stream();
  quillnest::platform::linuxos::LinuxApp app;
  auto ready = quillnest::runtime::global().block_on(quillnest::db::init_database(app));
  if (!ready) {
    std::cerr << ready.error() << '\n';
    return 101;
  }

  auto output = std::make_shared<Output>(answers);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (is_blank(line)) continue;
    output->started();
    auto request = read_request(line);
    if (!request) {
      output->answer(request.error().id, tl::unexpected(std::move(request.error().text)));
      continue;
    }
    quillnest::commands::route_ipc_call(app, {std::move(request->cmd), std::move(request->args),
                                              [output, id = std::move(request->id)](Answer answer) {
                                                output->answer(id, answer);
                                              }});
  }
  output->wait_idle();
  return 0;
}
