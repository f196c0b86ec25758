#include "bridge/message.h"

#include <algorithm>
#include <charconv>
#include <variant>

#include "bridge/reply_store.h"
#include "platform/large_buffer.h"
#include "records/base64.h"
#include "records/serialize.h"

namespace quillnest::bridge {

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

// `(fields) => ({"id": fields[0], …})`: a snippet object from its fields form, its keys in the
// object form's order, written out so that the engine compiles one shape for every snippet.
std::string snippet_builder() {
  std::string source = "(fields) => ({";
  for (std::size_t at = 0; at < records::kSnippetFields.size(); ++at) {
    if (at > 0) source += ", ";
    source += '"';
    source += records::kSnippetFields[at];
    source += "\": fields[" + std::to_string(at) + "]";
  }
  source += "})";
  return source;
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
  // A list's order, after its parts, comes written in ASCII already.
  const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  if (std::none_of(answer->begin(), answer->end(), high)) return {"ok", std::move(*answer)};
  return {"ok", ascii_json(*answer)};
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
  const ahead = )js";
  script += std::to_string(ReplyStore::kAhead);
  script += R"js(;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toBase64 = window.btoa.bind(window);
  const fromCharCode = String.fromCharCode;
  const isView = ArrayBuffer.isView;
  const NativeArrayBuffer = ArrayBuffer;
  const NativeUint8Array = Uint8Array;
  const NativeArray = Array;
  const NativePromise = Promise;
  const concat = Function.prototype.apply.bind(Array.prototype.concat);
  const snippet = )js";
  script += snippet_builder();
  script += R"js(;

  const answer = (reply) => {
    if ('err' in reply) throw reply.err;
    return parse(reply.ok);
  };
  const snippets = (part) => {
    const rows = answer(part);
    const list = new NativeArray(rows.length);
    for (let at = 0; at < rows.length; at++) list[at] = snippet(rows[at]);
    return list;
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
      return new NativePromise((resolve, reject) => {
        // The snippet list comes as several arrays, made while the rows are still read, and
        // then their order: null when they stand in it, or where each place's element is among
        // them. Each snippet comes as the array of its fields, a third shorter than the object
        // to carry and to parse, and the page spends most of a long list's time parsing. Several
        // parts are asked for at a time, so that they are made and carried while the page
        // parses one; they come in order, and what was asked for past the last one is refused
        // and ignored.
        const lists = [];
        let ended = false;
        const end = (error) => {
          if (!ended) reject(error);
          ended = true;
        };
        const ask = (index) => {
          post('part ' + reply.rest + ' ' + index).then((part) => {
            if (ended) return;
            try {
              if (part.more === true) {
                ask(index + ahead);
                lists[index] = snippets(part);
                return;
              }
              const value = answer(part);
              ended = true;
              const rows = concat(first, lists);
              if (value === null) {
                resolve(rows);
                return;
              }
              const ordered = new NativeArray(value.length);
              for (let at = 0; at < value.length; at++) ordered[at] = rows[value[at]];
              resolve(ordered);
            } catch (error) {
              end(error);
            }
          }, (error) => {
            try {
              failure(error);
            } catch (text) {
              end(text);
            }
          });
        };
        for (let index = 0; index < ahead; index++) ask(index);
        const first = snippets(reply);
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

}  // namespace quillnest::bridge
