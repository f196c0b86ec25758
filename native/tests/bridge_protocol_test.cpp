#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/message.h"
#include "bridge/reply.h"
#include "bridge/reply_store.h"

namespace quillnest::bridge {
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

// What the requests for one list's parts were answered with, in order: "ok:<text>" with "+"
// when more follow, or "err:<text>".
struct Answers {
  std::vector<std::string> seen;
  ReplyStore::Answer next() {
    return [this](const char* key, std::string_view text, bool more) {
      seen.push_back(std::string(key) + ":" + std::string(text) + (more ? "+" : ""));
    };
  }
};

using namespace std::chrono_literals;

TEST(ReplyStore, PartsComeInOrderEachOnceWaitingWhenEarly) {
  ReplyStore store(60s);
  const auto now = ReplyStore::Clock::now();
  const auto token = store.open(now);
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(store.open(now), token);  // every token is fresh

  Answers answers;
  store.add(token, "[1]", false, now);
  store.take(token, 0, answers.next(), now);  // there already
  store.take(token, 1, answers.next(), now);  // waits
  store.take(token, 1, answers.next(), now);  // asked twice: refused, the first still waits
  store.take(token, 1 + ReplyStore::kAhead, answers.next(), now);  // too far ahead
  store.take(token, 2, answers.next(), now);                       // waits too
  store.take(token.substr(1), 1, answers.next(), now);
  store.add(token, "[2]", false, now);
  store.add(token, "[3]", true, now);
  store.take(token, 0, answers.next(), now);  // the list is gone with its last part
  const std::string refused = "err:bridge reply part not found";
  EXPECT_EQ(answers.seen, (std::vector<std::string>{"ok:[1]+", refused, refused, refused, "ok:[2]+",
                                                    "ok:[3]", refused}));

  // What was asked for past the last part is refused once the list has ended.
  const auto short_list = store.open(now);
  Answers last;
  store.take(short_list, 0, last.next(), now);
  store.take(short_list, 1, last.next(), now);
  store.add(short_list, "[]", true, now);
  EXPECT_EQ(last.seen, (std::vector<std::string>{"ok:[]", refused}));

  store.clear();
  EXPECT_TRUE(store.empty());
  store.add(token, "[4]", true, now);  // dropped: the page that asked is gone
  EXPECT_TRUE(store.empty());
}

// A list that fails gives its error after the parts made before it, to the request waiting
// or the next one, and is gone.
TEST(ReplyStore, AFailureEndsTheList) {
  ReplyStore store(60s);
  const auto now = ReplyStore::Clock::now();
  const auto made_first = store.open(now);
  store.add(made_first, "[1]", false, now);
  store.fail(made_first, "error returned from database", now);
  const auto waiting = store.open(now);
  Answers answers;
  store.take(waiting, 0, answers.next(), now);
  store.fail(waiting, "disk full", now);
  store.take(made_first, 0, answers.next(), now);
  store.take(made_first, 1, answers.next(), now);
  store.take(made_first, 2, answers.next(), now);
  const std::vector<std::string> expected{"err:disk full", "ok:[1]+",
                                          "err:error returned from database",
                                          "err:bridge reply part not found"};
  EXPECT_EQ(answers.seen, expected);
  EXPECT_TRUE(store.empty());
}

TEST(ReplyStore, IdleListsExpire) {
  ReplyStore store(60s);
  const auto now = ReplyStore::Clock::now();
  const auto idle = store.open(now);
  store.add(idle, "[1]", false, now);
  const auto busy = store.open(now);
  store.add(busy, "[1]", false, now + 30s);  // a new part keeps it
  Answers waiting;
  const auto asked = store.open(now);
  store.take(asked, 0, waiting.next(), now);
  store.drop_expired(now + 59s);
  EXPECT_TRUE(waiting.seen.empty());
  Answers answers;
  store.take(idle, 0, answers.next(), now + 60s);  // expired when asked for
  store.take(busy, 0, answers.next(), now + 60s);
  EXPECT_EQ(answers.seen, (std::vector<std::string>{"err:bridge reply part not found", "ok:[1]+"}));
  EXPECT_EQ(waiting.seen, (std::vector<std::string>{"err:bridge reply part not found"}));
  store.drop_expired(now + 200s);
  EXPECT_TRUE(store.empty());
}

}  // namespace
}  // namespace quillnest::bridge
