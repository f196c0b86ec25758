#include "bridge/message.h"

#include <charconv>
#include <variant>

#include "records/base64.h"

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

}  // namespace quillnest::bridge
