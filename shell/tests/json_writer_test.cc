#include "shell/json_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "tests/support/json_value.h"

namespace shell {
namespace {

using testing_support::JsonValue;
using testing_support::ParseJson;

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void; after a
// parse failure the caller goes on with whatever value is left.
JsonValue Parsed(const std::string& text) {
  JsonValue value;
  std::string error;
  EXPECT_TRUE(ParseJson(text, &value, &error)) << error << ": " << text;
  return value;
}

TEST(JsonStringTest, EscapesWhatJsonRequiresAndConvertsCodePage437) {
  struct Case {
    std::string text;
    // True when the text is in code page 437, false when it is already UTF-8.
    bool cp437;
    std::string literal;
  };
  // The control-byte text gives its length, as the constructor would otherwise stop at the leading
  // NUL. Literals are split after "\x82" and "\xA9" because the E that follows would be read as
  // another hex digit.
  const Case cases[] = {
      {"plain", true, "\"plain\""},
      {"say \"hi\"", true, "\"say \\\"hi\\\"\""},
      {"C:\\MM\\", true, "\"C:\\\\MM\\\\\""},
      {"a\r\nb\tc", true, "\"a\\r\\nb\\tc\""},
      {std::string("\0\x01\x1f\x7f", 4), true,
       "\"\\u0000\\u0001\\u001f\\u007f\""},
      {"ENTR\x82"
       "ES",
       true,
       "\"ENTR\xC3\xA9"
       "ES\""},                                            // é
      {"\xDB\xB0", true, "\"\xE2\x96\x88\xE2\x96\x91\""},  // █░
      // UTF-8 passes as it is.
      {"ENTR\xC3\xA9"
       "ES",
       false,
       "\"ENTR\xC3\xA9"
       "ES\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.text, c.cp437), c.literal) << c.text;
  }
}

// Every byte of code page 437 reads back as the character it stands for:
// the control bytes as themselves, the others as their glyphs.
TEST(JsonStringTest, EveryByteReadsBackAsItsCharacter) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    if (b < 0x80) {
      expected += static_cast<char>(b);
    } else {
      expected += platform::Cp437Glyph(static_cast<uint8_t>(b));
    }
  }
  const JsonValue value = Parsed(JsonString(all, true));
  ASSERT_EQ(value.kind, JsonValue::Kind::kString);
  EXPECT_EQ(value.text, expected);
}

TEST(JsonWriterTest, PutsCommasAndColonsWhereTheyBelong) {
  // The calls cover an empty array, a first element without a comma, an object inside an array,
  // and the comma due after a nested object or array has closed.
  JsonWriter json;
  json.BeginObject();
  json.Key("name");
  json.Cp437String("Cr\x88me");  // ê
  json.Key("empty");
  json.BeginArray();
  json.EndArray();
  json.Key("list");
  json.BeginArray();
  json.Number(-3);
  json.BeginObject();
  json.Key("a");
  json.Null();
  json.Key("b");
  json.Bool(true);
  json.EndObject();
  json.Bool(false);
  json.EndArray();
  json.Key("n");
  // Too large for 32 bits, so a narrowing on the way to the text would show.
  json.Number(1234567890123);
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\"name\":\"Cr\xC3\xAAme\",\"empty\":[],\"list\":[-3,{\"a\":null,"
            "\"b\":true},false],\"n\":1234567890123}");
  const JsonValue value = Parsed(json.Text());
  EXPECT_EQ(value["name"].text, "Cr\xC3\xAAme");
  ASSERT_EQ(value["list"].items.size(), 3u);
  EXPECT_EQ(value["list"].items[0].number, -3);
  EXPECT_TRUE(value["list"].items[1]["a"].IsNull());
  EXPECT_TRUE(value["list"].items[1]["b"].boolean);
  EXPECT_EQ(value["n"].number, 1234567890123);
}

// The reader the tests check the programs' JSON with must refuse what is
// not JSON, or a fault of the writer would pass unseen.
TEST(JsonValueTest, RefusesWhatIsNotJson) {
  // Among the rules broken are a missing comma, trailing commas, a raw line break in a string, a
  // second value after the first, a leading zero and an empty input.
  const char* const bad[] = {
      "{\"a\":1\"b\":2}", "[1,]",      "{\"a\":1,}",
      "\"raw\nline\"",    "{\"a\" 1}", "[1] [2]",
      "\"open",           "{a:1}",     "01",
      "\"\\x41\"",        "",          "nul",
  };
  for (const char* text : bad) {
    JsonValue value;
    std::string error;
    EXPECT_FALSE(ParseJson(text, &value, &error)) << text;
  }
}

}  // namespace
}  // namespace shell
