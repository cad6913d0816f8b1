#include "commands/print_tree.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/green_builder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quorvel::commands {
namespace {

using K = syntax::SyntaxKind;

// {\b} as ROOT > GROUP > three tokens.
tree::SyntaxNode braced_command() {
  tree::GreenBuilder b;
  b.start_node(syntax::to_raw(K::ROOT));
  b.start_node(syntax::to_raw(K::GROUP));
  b.token(syntax::to_raw(K::L_BRACE), "{");
  b.token(syntax::to_raw(K::CONTROL_WORD), "\\b");
  b.token(syntax::to_raw(K::R_BRACE), "}");
  b.finish_node();
  b.finish_node();
  return tree::SyntaxNode::new_root(b.finish());
}

// The listing line of a root that holds one WORD token with this text.
std::string token_line(std::string_view text) {
  tree::GreenBuilder b;
  b.start_node(syntax::to_raw(K::ROOT));
  b.token(syntax::to_raw(K::WORD), text);
  b.finish_node();
  std::string out;
  print_tree(tree::SyntaxNode::new_root(b.finish()), 0, out);
  const std::size_t first_break = out.find('\n');
  return out.substr(first_break + 1);
}

TEST(PrintTree, IndentsTwoSpacesPerLevelAndQuotesTokens) {
  std::string out = "kept\n";
  print_tree(braced_command(), 0, out);
  EXPECT_EQ(out, "kept\n"
                 "ROOT@0..4\n"
                 "  GROUP@0..4\n"
                 "    L_BRACE@0..1 \"{\"\n"
                 "    CONTROL_WORD@1..3 \"\\\\b\"\n"
                 "    R_BRACE@3..4 \"}\"\n");
}

TEST(PrintTree, KeepsIndentingPastAnyFieldWidth) {
  std::string out;
  print_tree(braced_command(), 40000, out);
  EXPECT_EQ(out.substr(0, out.find('\n')), std::string(80000, ' ') + "ROOT@0..4");
  const std::string last = "\n" + std::string(80004, ' ') + "R_BRACE@3..4 \"}\"\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

TEST(PrintTree, EscapesInvisibleAndSpecialCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"it's a b", "it's a b"},                           // quote and ASCII space stand
      {"a\tb", "a\\tb"},                                  // tab
      {"say \"hi\"", "say \\\"hi\\\""},                   // double quote
      {"\\x", "\\\\x"},                                   // backslash
      {"\r\n", "\\r\\n"},                                 // line ends
      {std::string("\0", 1), "\\0"},                      // NUL
      {"\x01\x7f", "\\u{1}\\u{7f}"},                      // other controls (Cc)
      {"a\xC2\xA0z", "a\\u{a0}z"},                        // no-break space (Zs)
      {"\xE3\x80\x80", "\\u{3000}"},                      // ideographic space (Zs)
      {"\xE2\x80\x8B", "\\u{200b}"},                      // zero-width space (Cf)
      {"\xEF\xBB\xBF", "\\u{feff}"},                      // byte-order mark (Cf)
      {"\xE2\x80\xA8\xE2\x80\xA9", "\\u{2028}\\u{2029}"}, // line and paragraph separators
      {"\xEE\x80\x80", "\\u{e000}"},                      // private use (Co)
      {"\xCD\xB8", "\\u{378}"},                           // unassigned (Cn)
      {"e\xCC\x81", "e\\u{301}"},       // combining acute accent (Grapheme_Extend)
      {"\xE0\xA6\xBE", "\\u{9be}"},     // spacing mark that extends a grapheme
      {"\xE0\xA4\x83", "\xE0\xA4\x83"}, // spacing mark that does not
      {"\xEF\xBE\x9E", "\\u{ff9e}"},    // halfwidth sound mark (Lm, Grapheme_Extend)
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB"}, // emoji + modifier
      {"\xC3\xA9\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5"},                         // letters stand
  };
  for (const auto& [text, escaped] : cases) {
    const std::string expected =
        "  WORD@0.." + std::to_string(text.size()) + " \"" + escaped + "\"\n";
    EXPECT_EQ(token_line(text), expected) << escaped;
  }
}

// Offsets of every digit count, each on both sides of a power of ten: a root of two tokens,
// the first `length` bytes long, so that the second starts and ends there.
TEST(PrintTree, PrintsOffsetsOfEveryWidth) {
  for (std::size_t power = 1; power <= 1'000'000; power *= 10) {
    for (const std::size_t length : {power - 1, power, power + 1}) {
      if (length == 0) continue;
      tree::GreenBuilder b;
      b.start_node(syntax::to_raw(K::ROOT));
      b.token(syntax::to_raw(K::WORD), std::string(length, 'x'));
      b.token(syntax::to_raw(K::WORD), "y");
      b.finish_node();
      std::string out;
      print_tree(tree::SyntaxNode::new_root(b.finish()), 0, out);
      const std::string end = std::to_string(length);
      const std::string last = "  WORD@" + end + ".." + std::to_string(length + 1) + " \"y\"\n";
      ASSERT_GE(out.size(), last.size());
      EXPECT_EQ(out.substr(0, out.find('\n')), "ROOT@0.." + std::to_string(length + 1));
      EXPECT_EQ(out.substr(out.size() - last.size()), last) << length;
      EXPECT_EQ(out.substr(out.find('\n') + 1, 10 + end.size()), "  WORD@0.." + end);
    }
  }
}

// Token texts longer than a line's working room, or that fit it until a character shown by its
// code point, with characters to escape at their start, in the middle and at the very end.
TEST(PrintTree, QuotesLongTextsWhole) {
  const std::string run(700, 'a');
  const std::pair<std::string, std::string> cases[] = {
      {run, run},
      {run + "\"", run + "\\\""},
      {"\n" + run, "\\n" + run},
      {run + "\t" + run, run + "\\t" + run},
      {run + "\xC2\xA0", run + "\\u{a0}"},
      {std::string(200, 'b') + "\x01", std::string(200, 'b') + "\\u{1}"}, // fits, then not
      {std::string(300, '\\'),
       [] {
         std::string doubled;
         for (int i = 0; i < 300; ++i)
           doubled += "\\\\";
         return doubled;
       }()},
  };
  for (const auto& [text, escaped] : cases) {
    const std::string expected =
        "  WORD@0.." + std::to_string(text.size()) + " \"" + escaped + "\"\n";
    EXPECT_EQ(token_line(text), expected) << escaped.substr(0, 20);
  }
}

} // namespace
} // namespace quorvel::commands
