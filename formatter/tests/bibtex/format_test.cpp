#include "bib/parse.hpp"
#include "bibtex/format.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "tree/green_builder.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::bib::formatter {
namespace {

using LayoutOptions = ::quorvel::formatter::LayoutOptions;

TEST(BibFormat, EmptyAndBlankTexts) {
  for (const char* text : {"", " \n\t\r\n", "\n\n"}) {
    const BibFormatResult result = format(text, LayoutOptions{});
    ASSERT_TRUE(result) << text;
    EXPECT_EQ(*result, "") << text;
  }
}

TEST(BibFormat, RefusesParseErrors) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"@misc{a = {x} b = {y}}",
       "input contains 1 parser diagnostic(s); formatter only supports parseable input"},
      {"@article{key, title = {x",
       "input contains 2 parser diagnostic(s); formatter only supports parseable input"},
  };
  for (const auto& c : cases) {
    const BibFormatResult result = format(c.text, LayoutOptions{});
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error().message(), c.message);
  }
}

TEST(BibFormat, RefusesErrorNodes) {
  tree::GreenBuilder builder;
  builder.start_node(to_raw(SyntaxKind::ROOT));
  builder.start_node(to_raw(SyntaxKind::ERROR));
  builder.token(to_raw(SyntaxKind::WORD), "x{y");
  builder.finish_node();
  builder.finish_node();
  const BibFormatResult result =
      format_root(tree::SyntaxNode::new_root(builder.finish()), LayoutOptions{});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "unsupported construct for formatter: ERROR near x{y");
}

TEST(BibFormat, LineEndings) {
  using ::quorvel::formatter::LineEnding;
  const std::string crlf = "@misc{k,\r\n title = {T}}\r\n";
  const std::string lf = "@misc{k,\n title = {T}}\n";
  LayoutOptions options;
  EXPECT_EQ(*format(crlf, options), "@misc{k,\r\n  title = {T}\r\n}\r\n");
  options.line_ending = LineEnding::Lf;
  EXPECT_EQ(*format(crlf, options), "@misc{k,\n  title = {T}\n}\n");
  options.line_ending = LineEnding::Crlf;
  EXPECT_EQ(*format(lf, options), "@misc{k,\r\n  title = {T}\r\n}\r\n");
  options.line_ending = LineEnding::Native;
  EXPECT_EQ(*format(crlf, options), "@misc{k,\n  title = {T}\n}\n");
}

// A word that ends in an escaped space never ends a line: the printer drops the blanks that end
// a line, and a bare backslash before the line break would escape the line break next time.
TEST(BibFormat, EscapedSpaceNeverEndsALine) {
  LayoutOptions options;
  options.line_width = 30;
  const std::string text = "@misc{k, title = {aaaa bbbb cccc\\  dddd eeee ffff gggg}}";
  const BibFormatResult once = format(text, options);
  ASSERT_TRUE(once);
  EXPECT_EQ(*once, "@misc{k,\n"
                   "  title = {aaaa bbbb\n"
                   "           cccc\\  dddd eeee\n"
                   "           ffff gggg}\n"
                   "}\n");
  EXPECT_EQ(*format(*once, options), *once);
}

// Inputs that once formatted to a text whose next format differed. Each is formatted twice at
// its width: the first result is the one given, and the second is the same.
TEST(BibFormat, FixedPointCases) {
  const struct {
    const char* name;
    std::size_t width;
    std::string text;
    std::string expected;
  } cases[] = {
      // An escaped carriage return before a line feed escapes the whole line end; a lone one
      // never ends a line (the output line ending would take it).
      {"escaped CRLF", 20, "@misc{k,\n title = {aaaa\\\r\nbbbbbbbbbb cccc}}",
       "@misc{k,\n  title = {aaaa\\\nbbbbbbbbbb\n           cccc}\n}\n"},
      {"escaped lone CR", 20, "@misc{k,\n title = {aaaa\\\r bbbbbbbbbb cccc}}",
       "@misc{k,\n  title = {aaaa\\\r bbbbbbbbbb\n           cccc}\n}\n"},
      {"long backslash run before CRLF", 30,
       "@misc{k,\n title = {x" + std::string(45, '\\') + "\r\n" + std::string(15, '\\') +
           "   = 3968, y}}",
       "@misc{k,\n  title = {x" + std::string(45, '\\') + "\n" + std::string(15, '\\') +
           "  =\n           3968, y}\n}\n"},
      // Junk of white space only (a vertical tab) lays out as nothing: it splits no run of
      // entries and breaks no pin.
      {"blank junk inside a run", 80, "@misc{b}\n\v@misc{a}\n", "@misc{a}\n\n@misc{b}\n"},
      {"blank junk after a skip", 80, "@comment{quorvel-lint skip}\n\v\n@misc{z}\n@misc{a}\n",
       "@comment{quorvel-lint skip}\n@misc{z}\n\n@misc{a}\n"},
  };
  for (const auto& c : cases) {
    LayoutOptions options;
    options.line_width = c.width;
    const BibFormatResult once = format(c.text, options);
    ASSERT_TRUE(once) << c.name;
    EXPECT_EQ(*once, c.expected) << c.name;
    const BibFormatResult twice = format(*once, options);
    ASSERT_TRUE(twice) << c.name;
    EXPECT_EQ(*twice, *once) << c.name;
  }
}

// A million nested groups in a value format without exhausting the stack, and the value comes
// out as it went in.
TEST(BibFormat, DeeplyNestedValue) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t kLevels = 100'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  constexpr std::size_t kLevels = 100'000;
#else
  constexpr std::size_t kLevels = 1'000'000;
#endif
#else
  constexpr std::size_t kLevels = 1'000'000;
#endif
  const std::string value = std::string(kLevels, '{') + "x y" + std::string(kLevels, '}');
  const std::string text = "@misc{k, title = " + value + ", note = \"" + value + "\"}";
  const BibFormatResult result = format(text, LayoutOptions{});
  ASSERT_TRUE(result);
  // The quotes become braces; nothing else changes. (Compared as a flag: a failure would print
  // megabytes.)
  const std::string expected = "@misc{k,\n  title = " + value + ",\n  note  = {" + value + "}\n}\n";
  EXPECT_TRUE(*result == expected) << "output of " << result->size() << " bytes differs";
}

} // namespace
} // namespace quorvel::bib::formatter
