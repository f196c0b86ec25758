// quillnest-ipc: the native core without a window, driven by JSON lines.
//
// Each input line is {"id": <any JSON>, "cmd": "<name>", "args": <any JSON>} or, for a raw-bytes
// payload, {"id": ..., "cmd": ..., "bytes": "<base64>"}; a missing "args" is the empty object.
// Each call is answered by one output line, in completion order: {"id": ..., "ok": <result>} or
// {"id": ..., "err": "<text>"}. Calls run concurrently through the same router as the window's
// bridge. A line that is not such a request is answered with an "err" (its id, or null when
// none can be read); blank lines are skipped. At end of input every pending call is awaited,
// then the exit status is 0. A failing database set-up is written to standard error and ends
// the process with status 101.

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
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fwrite("}\n", 1, 2, stdout);
    std::fflush(stdout);
    if (--pending_ == 0) idle_.notify_all();
  }

  void wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return pending_ == 0; });
  }

 private:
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

// The request of one line, or why it is none.
tl::expected<Request, Rejection> read_request(std::string_view line) {
  auto bad = [](JsonValue id, std::string text) {
    return tl::unexpected(Rejection{std::move(id), "invalid request: " + std::move(text)});
  };
  auto parsed = quillnest::records::parse_json(line);
  if (!parsed) return bad(JsonValue{nullptr}, parsed.error());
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

}  // namespace

int main() {
  quillnest::platform::linuxos::LinuxApp app;
  auto ready = quillnest::runtime::global().block_on(quillnest::db::init_database(app));
  if (!ready) {
    std::cerr << ready.error() << '\n';
    return 101;
  }

  auto output = std::make_shared<Output>();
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
