/*
 * Pins the exact text in which declaration entries appear in messages. The path tests compare
 * entry_path and field_path with the expected dotted form, where names of ASCII letters, digits,
 * `-` and `_` stay bare and other names are quoted and escaped. The message tests then give
 * from_config invalid or conflicting entries and check that the finished message is escaped too,
 * while the error payload keeps the raw name.
 */
#include "declarations/display_text.hpp"
#include "declarations/from_config.hpp"
#include "declarations/key_path.hpp"
#include "declarations_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::declarations {
namespace {

// An empty name is quoted as well, since a bare one would leave the path ending in a dot.
// Non-ASCII letters force the quotes but stay raw UTF-8 inside them.
TEST(KeyPath, BareAndQuotedSegments) {
  struct Case {
    std::string name;
    const char* path;
  };
  const Case cases[] = {
      {"myref", "commands.myref"},
      {"my-ref_2", "commands.my-ref_2"},
      {"my@ref", "commands.\"my@ref\""},
      {"my:ref", "commands.\"my:ref\""},
      {"", "commands.\"\""},
      {"my env", "commands.\"my env\""},
      {"a\\b", "commands.\"a\\\\b\""},
      {"a\"b", "commands.\"a\\\"b\""},
      {"\\\"", "commands.\"\\\\\\\"\""}, // backslash doubled, then the quote escaped
      {"\xC3\xA9t\xC3\xA9", "commands.\"\xC3\xA9t\xC3\xA9\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry_path("commands", c.name), c.path) << c.name;
  EXPECT_EQ(field_path("environments", "my env", "begin"), "environments.\"my env\".begin");
  EXPECT_EQ(field_path("commands", "myref", "like"), "commands.myref.like");
}

// A key holding control characters is shown with them written out, so that it can neither
// break the message line nor send escape sequences to the terminal.
TEST(KeyPath, ControlCharactersAreWrittenOut) {
  struct Case {
    // A std::string, not a char pointer, because one name has a NUL in the middle: built with
    // length 3 it keeps all three bytes, where a pointer would end after `a`.
    std::string name;
    const char* path;
  };
  // The `csi` literal is split in two because a hex escape takes every hex digit after it: joined
  // up, `\x9b1m` would be read as the single escape `\x9b1`.
  const Case cases[] = {
      {"a\nb", "environments.\"a\\nb\""},
      {"a\tb\rc", "environments.\"a\\tb\\rc\""},
      {"\x1b[31mred", "environments.\"\\u{1b}[31mred\""},
      {std::string("a\0b", 3), "environments.\"a\\u{00}b\""},
      {"del\x7f", "environments.\"del\\u{7f}\""},
      {"nel\xC2\x85", "environments.\"nel\\u{85}\""}, // U+0085, a C1 control
      {"csi\xC2\x9b"
       "1m",
       "environments.\"csi\\u{9b}1m\""}, // U+009B
      {"\\n", "environments.\"\\\\n\""}, // a written backslash stays distinguishable
      {"nbsp\xC2\xA0", "environments.\"nbsp\xC2\xA0\""}, // U+00A0 is no control character
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry_path("environments", c.name), c.path);
}

TEST(KeyPath, MessagesCarryNoRawControlCharacter) {
  using testing::Env;
  const auto commands = testing::make_commands({{"a\x1b]0;title\x07", "ref"}});
  const auto bad_command = from_config(commands, {});
  ASSERT_FALSE(bad_command.has_value());
  EXPECT_EQ(bad_command.error().message(),
            "`commands.\"a\\u{1b}]0;title\\u{07}\"`: `a\\u{1b}]0;title\\u{07}` is not a "
            "control-word name; command names may contain letters, `@`, `_`, or `:`");

  // Both environments claim `beq`, so the second one fails, and its message has to name the first,
  // whose key holds a line break.
  const auto envs = testing::make_environments(
      {{"first\nline", "equation", {"beq"}, {}}, {"second", "align", {"beq"}, {}}});
  const auto taken = from_config({}, envs);
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error().error.second.view(), "first\nline") << "the payload is stored as written";
  EXPECT_EQ(taken.error().message(), "`environments.second.begin`: `\\beq` is already declared "
                                     "as a delimiter of `first\\nline`");

  // This time the raw escape byte sits in a delimiter, not in a key.
  const auto written_out =
      from_config({}, testing::make_environments({{"myeq", "equation", {"begin{\x1b[2J}"}, {}}}));
  ASSERT_FALSE(written_out.has_value());
  for (char c : written_out.error().message()) {
    EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << written_out.error().message();
  }
}

// display_text leaves backslashes and quotes alone; doubling them belongs to quoted path segments.
TEST(DisplayText, DelimiterGetsOneBackslash) {
  EXPECT_EQ(display_delimiter("beq"), "\\beq");
  EXPECT_EQ(display_delimiter(""), "\\");
  EXPECT_EQ(display_delimiter("b\nq"), "\\b\\nq");
  EXPECT_EQ(display_text("plain {text} \\ \"q\""), "plain {text} \\ \"q\"");
}

} // namespace
} // namespace quorvel::declarations
