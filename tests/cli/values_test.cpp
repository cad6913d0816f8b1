/*
 * Checks how command-line numbers are parsed, how a refused option value is worded, and whether
 * the command table agrees with itself. The number parsers give either a number or an error text,
 * while invalid_value gives nullopt for an accepted value and the whole message for a refused one.
 * The last test walks the table from root_command() down through children() and feeds each
 * non-empty default back into invalid_value, so the table and the validation are held against each
 * other.
 */
#include "cli/definition.hpp"
#include "cli/values.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace quorvel::cli {
namespace {

TEST(CliValues, WidthsAreDecimalWithAnOptionalPlus) {
  EXPECT_EQ(parse_width("72"), 72u);
  EXPECT_EQ(parse_width("+72"), 72u);
  EXPECT_EQ(parse_width("0"), 0u);
  EXPECT_EQ(parse_width("007"), 7u);
  // This is 2^64 - 1, the largest width accepted; the refused list below holds the next number,
  // which overflows.
  EXPECT_EQ(parse_width("18446744073709551615"), 18446744073709551615u);
  const struct {
    const char* text;
    const char* reason;
  } refused[] = {
      {"", "cannot parse integer from empty string"},
      {"+", "cannot parse integer from empty string"},
      {"-1", "invalid digit found in string"},
      {"1e3", "invalid digit found in string"},
      {"0x10", "invalid digit found in string"},
      {" 7", "invalid digit found in string"},
      {"++7", "invalid digit found in string"},
      {"18446744073709551616", "number too large to fit in target type"},
      {"99999999999999999999999", "number too large to fit in target type"},
  };
  for (const auto& r : refused) {
    const auto width = parse_width(r.text);
    // Ends the test here if a text is accepted, because error() may be read only from a result
    // without a number.
    ASSERT_FALSE(width) << r.text;
    EXPECT_EQ(width.error(), r.reason) << r.text;
  }
}

TEST(CliValues, CountsStopAt32Bits) {
  EXPECT_EQ(parse_count32("4294967295"), 4294967295u);
  EXPECT_EQ(parse_count32("+0"), 0u);
  // Too large a count gets the range message, even when it would not fit in 64 bits either; a text
  // that is no number keeps the digit message.
  EXPECT_EQ(parse_count32("4294967296").error(), "4294967296 is not in 0..=4294967295");
  EXPECT_EQ(parse_count32("99999999999999999999999").error(),
            "99999999999999999999999 is not in 0..=4294967295");
  EXPECT_EQ(parse_count32("-1").error(), "invalid digit found in string");
}

TEST(CliValues, MessagesNameTheOptionAndTheAllowedValues) {
  const CommandSpec& format = *root_command().find_child("format");
  EXPECT_EQ(invalid_value(*format.find_option("wrap"), "Reflow"),
            "invalid value 'Reflow' for '--wrap <WRAP>' [possible values: reflow, stable, "
            "sentence, semantic, preserve]");
  EXPECT_EQ(invalid_value(*format.find_option("line_width"), "abc"),
            "invalid value 'abc' for '--line-width <LINE_WIDTH>': invalid digit found in string");
  // The byte E9 opens a three-byte UTF-8 sequence, so at the end of the text it is invalid.
  EXPECT_EQ(invalid_value(*format.find_option("exclude"), "caf\xE9"),
            "invalid UTF-8 in the value of '--exclude <PATTERN>'");
  // Paths are any bytes.
  EXPECT_EQ(invalid_value(*format.find_option("paths"), "caf\xE9.tex"), std::nullopt);
  // Names are matched exactly: no number stands for a value.
  EXPECT_NE(invalid_value(*root_command().find_option("color"), "1"), std::nullopt);
  EXPECT_EQ(invalid_value(*root_command().find_option("color"), "always"), std::nullopt);
}

// The table holds together: relations name arguments of the same command, ids are unique within
// a command and apart from the global options, defaults are values the option accepts.
TEST(CliDefinition, IsConsistent) {
  std::vector<const CommandSpec*> pending{&root_command()};
  std::set<std::string_view> global_ids;
  for (const OptionSpec& option : root_command().options)
    global_ids.insert(option.id);
  while (!pending.empty()) {
    const CommandSpec& command = *pending.back();
    pending.pop_back();
    std::set<std::string_view> ids;
    for (const OptionSpec& option : command.options) {
      EXPECT_TRUE(ids.insert(option.id).second) << command.name << " " << option.id;
      // Compared by address: the root's own ids are already in global_ids and would fail, so
      // root_command() must return the same object on each call.
      if (&command != &root_command()) {
        EXPECT_FALSE(global_ids.count(option.id)) << command.name << " " << option.id;
      }
      if (!option.conflicts_with.empty()) {
        EXPECT_NE(command.find_option(option.conflicts_with), nullptr) << option.id;
      }
      if (!option.needs.empty()) {
        EXPECT_NE(command.find_option(option.needs), nullptr);
      }
      if (!option.default_text.empty()) {
        EXPECT_EQ(invalid_value(option, option.default_text), std::nullopt) << option.id;
      }
      EXPECT_EQ(option.takes_value(), !option.value_name.empty()) << option.id;
    }
    // The pointers outlive this loop, so children() must refer to lasting storage.
    for (const CommandSpec& child : command.children())
      pending.push_back(&child);
  }
  // Typed defaults shown as the names of value 0.
  EXPECT_EQ(root_command().find_option("color")->default_text, color_mode_values()[0].name);
  EXPECT_EQ(root_command().find_child("lint")->find_option("output")->default_text,
            output_format_values()[0].name);
}

} // namespace
} // namespace quorvel::cli
