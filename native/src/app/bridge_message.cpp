#include "app/bridge_message.h"

#include <charconv>
#include <variant>

#include "platform/large_buffer.h"
#include "records/base64.h"

namespace quillnest::app {

tl::expected<BridgeMessage, std::string> decode_bridge_message(std::string_view text) {
  auto parsed = records::parse_json(text);
  if (!parsed) return tl::unexpected("malformed bridge message: " + parsed.error());
  auto* object = std::get_if<records::JsonObject>(&parsed->value);
  if (!object) return tl::unexpected(std::string("malformed bridge message: not an object"));

  const auto cmd = object->find("cmd");
  const auto* name = cmd == object->end() ? nullptr : std::get_if<std::string>(&cmd->second.value);
  if (!name) return tl::unexpected(std::string("malformed bridge message: no command name"));

  if (const auto bytes = object->find("bytes"); bytes != object->end()) {
    const auto* encoded = std::get_if<std::string>(&bytes->second.value);
    auto data = encoded ? records::decode_base64(*encoded) : std::nullopt;
    if (!data) return tl::unexpected(std::string("malformed bridge message: bad bytes payload"));
    return BridgeMessage{*name, records::RawBytes{std::move(*data)}};
  }
  const auto args = object->find("args");
  records::JsonValue value =
      args == object->end() ? records::JsonValue{records::JsonObject{}} : std::move(args->second);
  return BridgeMessage{*name, std::move(value)};
}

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
  constexpr char kHex[] = "0123456789abcdef";
  auto escape = [&](std::uint32_t unit) {
    const char text[] = {'\\',
                         'u',
                         kHex[unit >> 12],
                         kHex[(unit >> 8) & 0xF],
                         kHex[(unit >> 4) & 0xF],
                         kHex[unit & 0xF]};
    out.append(text, sizeof text);
  };
  std::size_t run = 0;  // start of the ASCII bytes not yet copied
  for (std::size_t i = 0; i < json.size();) {
    const auto lead = static_cast<unsigned char>(json[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    out.append(json.data() + run, i - run);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < json.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(json[i + k]) & 0x3F);
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      escape(0xD800 + (point >> 10));
      escape(0xDC00 + (point & 0x3FF));
    } else {
      escape(point);
    }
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

std::vector<Span> split_json_array(std::string_view json, std::size_t part_size) {
  if (json.size() <= part_size || json.size() < 2 || json.front() != '[') return {};
  std::vector<Span> parts;
  std::size_t start = 1;
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 1; i + 1 < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 0 && i - start >= part_size) {
      parts.push_back({start, i - start});
      start = i + 1;
    }
  }
  parts.push_back({start, json.size() - 1 - start});
  if (parts.size() == 1) parts.clear();
  return parts;
}

void write_ascii_json_array(std::string& out, std::string_view elements) {
  const auto size = ascii_json_size(elements) + 2;
  out.clear();
  if (out.capacity() < size) {
    out.reserve(size);
    platform::advise_large_buffer(out.data(), out.capacity());
  }
  out.push_back('[');
  append_ascii_json(out, elements);
  out.push_back(']');
}

BridgeReply bridge_reply(commands::Answer answer, std::size_t part_size) {
  if (!answer) return {"err", std::move(answer.error()), {}, {}};
  auto parts = split_json_array(*answer, part_size);
  if (parts.empty()) return {"ok", ascii_json(*answer), {}, {}};
  std::string first;
  write_ascii_json_array(first, std::string_view(*answer).substr(parts[0].offset, parts[0].size));
  parts.erase(parts.begin());
  return {"ok", std::move(first), std::move(*answer), std::move(parts)};
}

std::optional<PartRequest> decode_part_request(std::string_view text) {
  constexpr std::string_view kPrefix = "part ";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::size_t index = 0;
  const auto digits = text.substr(space + 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return PartRequest{std::string(text.substr(0, space)), index};
}

std::string bridge_script(std::string_view channel) {
  // Everything the script needs is taken before the page's own scripts run, so the page
  // cannot bend the bridge by replacing JSON, btoa or the handler. The channel's name stays in
  // this outer function, whose source the page cannot read.
  std::string script = R"js((() => {
  const handler = window.webkit.messageHandlers[')js";
  script += channel;
  script += R"js('];
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toBase64 = window.btoa.bind(window);
  const fromCharCode = String.fromCharCode;
  const isView = ArrayBuffer.isView;
  const NativeArrayBuffer = ArrayBuffer;
  const NativeUint8Array = Uint8Array;
  const NativePromise = Promise;
  const concat = Function.prototype.apply.bind(Array.prototype.concat);

  const answer = (reply) => {
    if ('err' in reply) throw reply.err;
    return parse(reply.ok);
  };
  const failure = (error) => {
    throw String(error && error.message ? error.message : error);
  };

  const encodeBytes = (bytes) => {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return toBase64(binary);
  };

  const invoke = (cmd, args) => {
    let message;
    if (args instanceof NativeArrayBuffer) {
      message = { cmd, bytes: encodeBytes(new NativeUint8Array(args)) };
    } else if (isView(args)) {
      message = { cmd, bytes: encodeBytes(new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    } else {
      message = { cmd, args: args === undefined ? {} : args };
    }
    let text;
    try {
      text = stringify(message);
    } catch (error) {
      return NativePromise.reject(String(error));
    }
    return post(text).then((reply) => {
      if (!('rest' in reply)) return answer(reply);
      // A long list comes as several arrays: the later ones are made and carried while the
      // earlier ones are parsed.
      const later = [];
      for (let i = 0; i < reply.parts; i++) {
        later.push(post('part ' + reply.rest + ' ' + i).then(answer, failure));
      }
      const list = answer(reply);
      return NativePromise.all(later).then((parts) => {
        return concat(list, parts);
      });
    }, failure);
  };

  Object.defineProperty(window, 'quillnestBridge', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";
  return script;
}

}  // namespace quillnest::app
