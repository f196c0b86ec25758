#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/json_value.h"

namespace quillnest::records {
namespace {

JsonValue parsed(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value) << text << ": " << value.error();
  return value ? std::move(*value) : JsonValue{};
}

// What a number's source text becomes, shown through its description.
TEST(ParseJson, NumbersKeepTheirKind) {
  struct Case {
    std::string_view text;
    std::string_view description;
  };
  const Case cases[] = {
      {"0", "integer `0`"},
      {"-5", "integer `-5`"},
      {"9223372036854775807", "integer `9223372036854775807`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"9223372036854775808", "integer `9223372036854775808`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"18446744073709551616", "floating point `1.8446744073709552e19`"},
      {"-9223372036854775809", "floating point `-9.223372036854776e18`"},
      {"-0", "floating point `-0.0`"},
      {"-0.0", "floating point `-0.0`"},
      {"0.0", "floating point `0.0`"},
      {"1.0", "floating point `1.0`"},
      {"1e3", "floating point `1000.0`"},
      {"1E+3", "floating point `1000.0`"},
      {"0.5", "floating point `0.5`"},
      {"0.1", "floating point `0.1`"},
      {"123.456", "floating point `123.456`"},
      {"1e15", "floating point `1000000000000000.0`"},
      {"1234567890123456.7", "floating point `1234567890123456.8`"},
      {"1e16", "floating point `1e16`"},
      {"1.5e16", "floating point `1.5e16`"},
      {"0.00001", "floating point `0.00001`"},
      {"0.0000123", "floating point `0.0000123`"},
      {"1e-6", "floating point `1e-6`"},
      {"1.5e-7", "floating point `1.5e-7`"},
      {"-2.5e-300", "floating point `-2.5e-300`"},
      {"1.7976931348623157e308", "floating point `1.7976931348623157e308`"},
      {"5e-324", "floating point `5e-324`"},
      // Read exactly, even where a quick conversion lands one step off.
      {"2.2250738585072011e-308", "floating point `2.225073858507201e-308`"},
      {"1e-400", "floating point `0.0`"},
      {"-1e-400", "floating point `-0.0`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe_json_value(parsed(c.text)), c.description) << c.text;
  }
  EXPECT_EQ(parsed("9223372036854775808").value.index(), 3u);  // unsigned, not floating point
}

TEST(ParseJson, RefusesWhatIsNotOneJsonText) {
  for (std::string_view text :
       {"", "1e400", "-1e400", "[1,]", "{\"a\":1,}", "01", "1 2", "{} x", "\"\\ud800\"", "\"\xff\"",
        "'a'", "NaN", "[1", "// c\n1", "\"a\nb\""}) {
    auto value = parse_json(text);
    EXPECT_FALSE(value) << text;
  }
  EXPECT_EQ(parse_json("1e400").error().rfind("number out of range", 0), 0u);
}

TEST(ParseJson, DeepNestingIsAnErrorNotACrash) {
  const std::size_t depth = 100000;
  EXPECT_FALSE(parse_json(std::string(depth, '[') + std::string(depth, ']')));
  std::string objects;
  for (std::size_t i = 0; i < depth; ++i) objects += "{\"a\":";
  EXPECT_FALSE(parse_json(objects + "1" + std::string(depth, '}')));
  // Nesting far beyond any argument's is still read.
  EXPECT_TRUE(parse_json(std::string(64, '[') + std::string(64, ']')));
}

TEST(ParseJson, RepeatedKeyKeepsItsLastValueAndMembersSortByBytes) {
  const JsonValue value = parsed(R"({"b":1,"a":{"x":1},"\u00e9":true,"B":2,"b":[3],"a":null})");
  const auto& object = std::get<JsonObject>(value.value);
  ASSERT_EQ(object.size(), 4u);
  std::string order;
  for (const auto& [name, member] : object) order += name + " ";
  EXPECT_EQ(order, "B a b \xC3\xA9 ");
  EXPECT_EQ(write_json(value), R"({"B":2,"a":null,"b":[3],"é":true})");
}

TEST(ParseJson, StringsAreDecoded) {
  const JsonValue value = parsed(R"(["a\"\\\/\b\f\n\r\t\u0001\u00e9\ud83d\ude00", "日本"])");
  const auto& array = std::get<JsonArray>(value.value);
  EXPECT_EQ(std::get<std::string>(array[0].value), "a\"\\/\b\f\n\r\t\x01\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(std::get<std::string>(array[1].value), "日本");
  // An embedded NUL survives.
  EXPECT_EQ(std::get<std::string>(parsed(R"("a\u0000b")").value), std::string("a\0b", 3));
}

TEST(WriteJson, IsCompactWithTheWritersEscapes) {
  const JsonValue value = parsed(
      " { \"id\" : [ 1 , -0 , 1.5e-7 , 18446744073709551615 , true , false , null ] ,"
      " \"t\" : \"q\\\"/\\u001f\\u0008\u00e9\" , \"e\" : { } , \"l\" : [ ] } ");
  EXPECT_EQ(write_json(value),
            R"({"e":{},"id":[1,-0.0,1.5e-7,18446744073709551615,true,false,null],"l":[],)"
            R"("t":"q\"/\u001f\bé"})");
  EXPECT_EQ(write_json(parsed(write_json(value))), write_json(value));
}

TEST(DescribeJsonValue, NamesEveryKind) {
  EXPECT_EQ(describe_json_value(JsonValue{nullptr}), "null");
  EXPECT_EQ(describe_json_value(JsonValue{true}), "boolean `true`");
  EXPECT_EQ(describe_json_value(JsonValue{false}), "boolean `false`");
  EXPECT_EQ(describe_json_value(JsonValue{std::numeric_limits<std::int64_t>::min()}),
            "integer `-9223372036854775808`");
  EXPECT_EQ(describe_json_value(JsonValue{std::numeric_limits<std::uint64_t>::max()}),
            "integer `18446744073709551615`");
  EXPECT_EQ(describe_json_value(JsonValue{JsonArray{}}), "sequence");
  EXPECT_EQ(describe_json_value(JsonValue{JsonObject{}}), "map");
  EXPECT_EQ(describe_json_value(JsonValue{std::string("x")}), "string \"x\"");
  EXPECT_EQ(describe_json_value(JsonValue{std::string("true")}), "string \"true\"");
  EXPECT_EQ(describe_json_value(JsonValue{std::string("")}), "string \"\"");
  EXPECT_EQ(describe_json_value(JsonValue{std::string("a\"b\\c\nd\te\x01\x7f"
                                                      "é日")}),
            "string \"a\\\"b\\\\c\\nd\\te\\u{1}\\u{7f}é日\"");
}

}  // namespace
}  // namespace quillnest::records
