#include "bridge/reply.h"

#include <algorithm>

#include "platform/large_buffer.h"
#include "records/serialize.h"

namespace quillnest::bridge {
namespace {

// The length of the escaped text, so that it is allocated once: a character of 2 or 3 bytes
// becomes one escape (6 characters), one of 4 bytes a pair (12).
std::size_t ascii_json_size(std::string_view json) {
  std::size_t size = 0;
  for (const char c : json) {
    const auto byte = static_cast<unsigned char>(c);
    size += byte < 0x80 ? 1 : byte < 0xC0 ? 0 : byte < 0xF0 ? 6 : 12;
  }
  return size;
}

void append_ascii_json(std::string& out, std::string_view json) {
  std::size_t run = 0;  // start of the ASCII bytes not yet copied
  for (std::size_t i = 0; i < json.size();) {
    const auto lead = static_cast<unsigned char>(json[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    out.append(json.data() + run, i - run);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    records::append_code_point_escape(out, json.substr(i, length));
    i += length;
    run = i;
  }
  out.append(json.data() + run, json.size() - run);
}

}  // namespace

std::string ascii_json(std::string_view json) {
  std::string out;
  // A list's reply is tens of megabytes: fresh memory in small pages costs more than the copy.
  out.reserve(ascii_json_size(json));
  platform::advise_large_buffer(out.data(), out.capacity());
  append_ascii_json(out, json);
  return out;
}

BridgeReply bridge_reply(commands::Answer answer) {
  if (!answer) return {"err", std::move(answer.error())};
  // Most answers are ASCII already: the listing's last part after its runs, short texts.
  const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  if (std::none_of(answer->begin(), answer->end(), high)) return {"ok", std::move(*answer)};
  return {"ok", ascii_json(*answer)};
}

}  // namespace quillnest::bridge
