#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/bridge_message.h"
#include "app/reply_store.h"

namespace quillnest::app {
namespace {

constexpr std::size_t kLarge = 1 << 20;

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
  const auto ok = bridge_reply(std::string(R"([{"name":"a"}])"), kLarge);
  EXPECT_STREQ(ok.key, "ok");
  EXPECT_EQ(ok.text, R"([{"name":"a"}])");
  const auto err = bridge_reply(tl::unexpected(std::string("bad \"quote\"\n")), 1);
  EXPECT_STREQ(err.key, "err");
  EXPECT_EQ(err.text, "bad \"quote\"\n");
}

// Non-ASCII characters become \u escapes (pairs above U+FFFF); everything else is kept.
TEST(BridgeReply, OkTextIsAsciiJson) {
  EXPECT_STREQ(bridge_reply(std::string(R"(["\"a\u0001"])"), kLarge).text.c_str(),
               R"(["\"a\u0001"])");
  EXPECT_EQ(ascii_json(R"(["é/日本😀","x"])"), R"(["\u00e9/\u65e5\u672c\ud83d\ude00","x"])");
  EXPECT_EQ(ascii_json(""), "");
}

// A long list is cut between elements only, never inside a string or a nested value, and its
// parts put together give the same elements in the same order.
TEST(BridgeReply, LongListsComeInPartsOfWholeElements) {
  const std::string list = R"([{"a":"},{\"x\"],[","b":[1,{"c":2}]},"é,日",[3,[4]],{},"\\",5])";
  for (std::size_t part_size : {1, 5, 12, 30}) {
    const auto reply = bridge_reply(list, part_size);
    ASSERT_STREQ(reply.key, "ok");
    ASSERT_FALSE(reply.rest.empty()) << part_size;
    std::string joined = reply.text.substr(1, reply.text.size() - 2);
    for (const auto& span : reply.rest) {
      std::string part = "stale";
      write_ascii_json_array(part, std::string_view(reply.list).substr(span.offset, span.size));
      ASSERT_TRUE(part.starts_with('[') && part.ends_with(']')) << part;
      ASSERT_TRUE(records::parse_json(part)) << part;
      if (&span != &reply.rest.back()) {
        EXPECT_GE(span.size, part_size);
      }
      joined += ',' + part.substr(1, part.size() - 2);
    }
    EXPECT_EQ("[" + joined + "]", ascii_json(list)) << part_size;
  }
  // Short lists, a list of one element and anything but a list keep the single reply.
  for (const std::string text :
       {R"([1,2])", R"([{"a":[1,2,3,4,5,6,7,8]}])", R"({"a":[1,2,3]})", "[]"}) {
    const auto reply = bridge_reply(text, 4);
    EXPECT_TRUE(reply.rest.empty()) << text;
    EXPECT_EQ(reply.text, ascii_json(text));
  }
  EXPECT_TRUE(bridge_reply(list, list.size()).rest.empty());
}

TEST(BridgeReply, PartRequests) {
  const auto ok = decode_part_request("part 0123abcd 7");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->token, "0123abcd");
  EXPECT_EQ(ok->index, 7u);
  for (const char* text : {"", "part", "part x", "part x ", "part x -1", "part x 1a", "part x 1 2",
                           "{\"cmd\":\"part x 1\"}", "parts x 1"}) {
    EXPECT_FALSE(decode_part_request(text)) << text;
  }
}

TEST(ReplyStore, EachPartOnceThenTheListIsDropped) {
  using namespace std::chrono_literals;
  ReplyStore store(60s);
  const auto now = ReplyStore::Clock::now();
  const std::string list = R"([1,22,333])";
  const auto token = store.keep(list, {{3, 2}, {6, 3}}, now);
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(store.keep(list, {{1, 1}}, now), token);  // every token is fresh

  std::string part = "[1]";
  EXPECT_FALSE(store.take(token, 2, part, now));  // no such part
  EXPECT_FALSE(store.take(token.substr(1), 0, part, now));
  EXPECT_EQ(part, "[1]");
  ASSERT_TRUE(store.take(token, 1, part, now));
  EXPECT_EQ(part, "[333]");
  EXPECT_FALSE(store.take(token, 1, part, now));  // once only
  ASSERT_TRUE(store.take(token, 0, part, now));
  EXPECT_EQ(part, "[22]");
  EXPECT_FALSE(store.take(token, 0, part, now));  // the list is gone with its last part

  store.clear();
  EXPECT_TRUE(store.empty());
}

TEST(ReplyStore, UnaskedPartsExpire) {
  using namespace std::chrono_literals;
  ReplyStore store(60s);
  const auto now = ReplyStore::Clock::now();
  const auto early = store.keep("[1,2]", {{3, 1}}, now);
  const auto late = store.keep("[1,2]", {{3, 1}}, now + 30s);
  store.drop_expired(now + 59s);
  EXPECT_FALSE(store.empty());
  std::string part;
  EXPECT_FALSE(store.take(early, 0, part, now + 60s));  // expired when asked for
  ASSERT_TRUE(store.take(late, 0, part, now + 60s));
  EXPECT_EQ(part, "[2]");
  store.keep("[1,2]", {{3, 1}}, now);
  store.drop_expired(now + 61s);
  EXPECT_TRUE(store.empty());
}

}  // namespace
}  // namespace quillnest::app
