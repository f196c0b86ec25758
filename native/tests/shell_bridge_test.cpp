#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/bridge_message.h"

namespace quillnest::app {
namespace {

TEST(BridgeMessage, ArgumentsAndBytes) {
  auto call = decode_bridge_message(R"({"cmd":"list_tags","args":{"a":[1,"x"]}})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->name, "list_tags");
  ASSERT_TRUE(std::holds_alternative<records::JsonValue>(call->args));
  EXPECT_EQ(records::write_json(std::get<records::JsonValue>(call->args)), R"({"a":[1,"x"]})");

  // Whatever the page passes as arguments reaches the readers, objects or not.
  auto scalar = decode_bridge_message(R"({"cmd":"x","args":7})");
  ASSERT_TRUE(scalar);
  EXPECT_EQ(records::write_json(std::get<records::JsonValue>(scalar->args)), "7");

  const std::pair<std::string, std::vector<std::uint8_t>> byte_cases[] = {
      {"", {}},
      {"AA==", {0}},
      {"AAE=", {0, 1}},
      {"/+7/", {0xff, 0xee, 0xff}},
      {"aGVsbG8=", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& [base64, bytes] : byte_cases) {
    auto raw = decode_bridge_message(R"({"cmd":"x","bytes":")" + base64 + R"("})");
    ASSERT_TRUE(raw) << base64 << ": " << raw.error();
    ASSERT_TRUE(std::holds_alternative<records::RawBytes>(raw->args)) << base64;
    EXPECT_EQ(std::get<records::RawBytes>(raw->args).data, bytes) << base64;
  }
}

TEST(BridgeMessage, MalformedMessagesAreRefused) {
  for (const char* text : {"", "[]", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","bytes":5})",
                           R"({"cmd":"x","bytes":"abc"})", R"({"cmd":"x","bytes":"a=bc"})",
                           R"({"cmd":"x","bytes":"ab!c"})", "{\"cmd\":\"x\""}) {
    auto call = decode_bridge_message(text);
    ASSERT_FALSE(call) << text;
    EXPECT_TRUE(call.error().starts_with("malformed bridge message")) << call.error();
  }
}

// The result stays the command's JSON text; the error is the plain text, not JSON.
TEST(BridgeReply, OkAndErrForms) {
  const auto ok = bridge_reply(std::string(R"([{"name":"a"}])"));
  EXPECT_STREQ(ok.key, "ok");
  EXPECT_EQ(ok.text, R"([{"name":"a"}])");
  const auto err = bridge_reply(tl::unexpected(std::string("bad \"quote\"\n")));
  EXPECT_STREQ(err.key, "err");
  EXPECT_EQ(err.text, "bad \"quote\"\n");
}

// Non-ASCII characters become \u escapes (pairs above U+FFFF); everything else is kept.
TEST(BridgeReply, OkTextIsAsciiJson) {
  EXPECT_STREQ(bridge_reply(std::string(R"(["\"a\u0001"])")).text.c_str(), R"(["\"a\u0001"])");
  EXPECT_EQ(ascii_json(R"(["é/日本😀","x"])"), R"(["\u00e9/\u65e5\u672c\ud83d\ude00","x"])");
  EXPECT_EQ(ascii_json(""), "");
}

}  // namespace
}  // namespace quillnest::app
