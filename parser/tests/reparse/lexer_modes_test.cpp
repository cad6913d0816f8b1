/*
 * Checks which byte ranges of a text count as read in the modes the lexer starts with. Each test
 * computes a LexerModes from a whole text, finds a spot in it and asks fresh_over about a range
 * given by its first byte and the byte past its last. A range inside a switched region, or one
 * that touches the words doing the switching, must not be fresh; text after the switch back is
 * fresh again. The last test carries a result over an edit instead of computing it anew.
 */
#include "parser/reparse/lexer_modes.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::reparse {
namespace {

// The defaults start with `@` as no letter and the text as no dtx source. All calls share one
// default-constructed ParseDeclarations, so differences between results come from the text and the
// two flags.
LexerModes modes_of(std::string_view text, bool at_letter = false, bool dtx = false) {
  static const declarations::ParseDeclarations declarations;
  return LexerModes::compute(text, declarations, at_letter, dtx);
}

TEST(LexerModes, FreshOutsideTheRegionsThatChangeTheModes) {
  const std::string text = "a\n\\makeatletter\n\\a@b\n\\makeatother\nc\n";
  const LexerModes modes = modes_of(text);
  const std::size_t inside = text.find("\\a@b");
  const std::size_t after = text.find("c\n");
  EXPECT_TRUE(modes.fresh_over(0, 1));
  EXPECT_FALSE(modes.fresh_over(inside, inside + 2));
  EXPECT_TRUE(modes.fresh_over(after, after + 1));
  // Both ends are fresh, byte 0 and the `c` at 34, yet the range spans the switches between them:
  // testing only the ends would not do.
  EXPECT_FALSE(modes.fresh_over(0, after)) << "a range across the changes";
  // `\makeatletter` changes nothing where `@` is a letter from the start, but the words that
  // change the modes are never inside a fresh range.
  const LexerModes package = modes_of(text, true);
  EXPECT_TRUE(package.fresh_over(inside, inside + 2));
  EXPECT_FALSE(package.fresh_over(0, inside));
}

TEST(LexerModes, ShortVerbatimAndDocumentationClasses) {
  const std::string text = "\\MakeShortVerb{\\|}\nx\n\\DeleteShortVerb{\\|}\ny\n";
  const LexerModes modes = modes_of(text);
  EXPECT_FALSE(modes.fresh_over(text.find("x\n"), text.find("x\n") + 1));
  EXPECT_TRUE(modes.fresh_over(text.find("y\n"), text.find("y\n") + 1));
  // What the lexer reads to decide counts as part of the change: here up to the class name.
  const std::string doc = "\\documentclass[a]\n{article}\nz\n";
  const LexerModes doc_modes = modes_of(doc);
  // The class name starts at byte 19, on the line after the options, so a change taken to end with
  // its first line would wrongly leave it fresh.
  EXPECT_FALSE(doc_modes.fresh_over(doc.find("art"), doc.find("art") + 1));
  EXPECT_TRUE(doc_modes.fresh_over(doc.find("z\n"), doc.find("z\n") + 1));
}

TEST(LexerModes, Expl3SyntaxAndDtxCodeBlocks) {
  const std::string text = "\\ExplSyntaxOn\n\\a_b:n\n\\ExplSyntaxOff\nc\n";
  const LexerModes modes = modes_of(text);
  EXPECT_FALSE(modes.fresh_over(text.find("\\a_"), text.find("\\a_") + 1));
  EXPECT_TRUE(modes.fresh_over(text.find("c\n"), text.find("c\n") + 1));
  const std::string dtx = "% doc\n%    \\begin{macrocode}\n\\a@b\n%    \\end{macrocode}\n% more\n";
  const LexerModes dtx_modes = modes_of(dtx, false, true);
  EXPECT_TRUE(dtx_modes.fresh_over(0, 3));
  EXPECT_FALSE(dtx_modes.fresh_over(dtx.find("\\a@b"), dtx.find("\\a@b") + 1));
  EXPECT_TRUE(dtx_modes.fresh_over(dtx.find("% more"), dtx.find("% more") + 2));
}

TEST(LexerModes, ChangesAfterAnEditMove) {
  const std::string text = "abc\n\\makeatletter x\n";
  const LexerModes modes = modes_of(text);
  // after_edit is given the edit but no text, so it can only move what was computed before: five
  // bytes inserted at 1 take `\makeatletter` from 4 to 9 and the `x` from 18 to 23.
  const LexerModes moved = modes.after_edit(Edit{"12345", 1, 1});
  const std::size_t word = text.find("\\make");
  const std::size_t x = text.find(" x") + 1;
  EXPECT_FALSE(modes.fresh_over(word, word + 1));
  EXPECT_TRUE(moved.fresh_over(word, word + 1)) << "the change moved five bytes on";
  EXPECT_FALSE(moved.fresh_over(word + 5, word + 6));
  // No `\makeatother` follows, so the changed region reaches the end of the text, also after the
  // move.
  EXPECT_FALSE(moved.fresh_over(x + 5, x + 6));
}

} // namespace
} // namespace quorvel::parser::reparse
