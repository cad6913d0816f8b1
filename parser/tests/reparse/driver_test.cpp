#include "reparse/reparse_support.hpp"

// The edits and the driver: validation of each edit, the strategies in turn, the widest
// strategy of several edits, and the final text check.
namespace quorvel::parser {
namespace {

using testing::insert_after;
using testing::ParseOptions;
using testing::reparse_strategy;
using testing::ReparseStrategy;

TEST(Edit, AppliesAndChecksItsBounds) {
  const Edit e{"xy", 1, 3};
  EXPECT_EQ(e.apply("abcd"), "axyd");
  EXPECT_EQ(e.delta(), 0);
  EXPECT_TRUE(e.fits("abcd"));
  EXPECT_FALSE((Edit{"", 3, 2}.fits("abcd"))) << "offsets out of order";
  EXPECT_FALSE((Edit{"", 3, 5}.fits("abcd"))) << "past the end";
  EXPECT_TRUE((Edit{"", 4, 4}.fits("abcd"))) << "at the very end";
  // "é" is two bytes: neither offset may fall between them.
  EXPECT_FALSE((Edit{"", 2, 2}.fits("aéb")));
  EXPECT_FALSE((Edit{"", 0, 2}.fits("aéb")));
  EXPECT_TRUE((Edit{"", 1, 3}.fits("aéb")));
}

TEST(ReparseDriver, DeclinesWhatItCannotCheck) {
  const std::string text = "Some words here.\n";
  const ParseOutput parsed = testing::parse_text(text);
  const declarations::ParseDeclarations declarations;
  const reparse::ReparseInput input(text, parsed.errors, parsed.green, declarations, false, false);
  EXPECT_FALSE(reparse::apply_edits(input, {}, text)) << "no edits";
  const Edit inside_character{"", 0, 2};
  EXPECT_FALSE(reparse::apply_edits(input, {&inside_character, 1}, "é")) << "not a char boundary";
  const std::string utf8 = "caf\xC3\xA9 au lait";
  const ParseOutput parsed_utf8 = testing::parse_text(utf8);
  const reparse::ReparseInput input_utf8(utf8, parsed_utf8.errors, parsed_utf8.green, declarations,
                                         false, false);
  const Edit splits_e{"x", 4, 4};
  EXPECT_FALSE(reparse::apply_edits(input_utf8, {&splits_e, 1}, "caf\xC3x\xA9 au lait"));
  const Edit past_end{"x", 40, 40};
  EXPECT_FALSE(reparse::apply_edits(input, {&past_end, 1}, text));
  // A valid edit whose replay is not the text the caller expects.
  const Edit typed{"x", 4, 4};
  EXPECT_FALSE(reparse::apply_edits(input, {&typed, 1}, "Some words here!\n"));
  EXPECT_TRUE(reparse::apply_edits(input, {&typed, 1}, "Somex words here.\n"));
}

TEST(ReparseDriver, ReportsTheWidestStrategyOfSeveralEdits) {
  const std::string text = "First paragraph here.\n\nSecond one.\n";
  // A letter typed inside a word, then a blank line deleted.
  std::string after_first = Edit{"s", 5, 5}.apply(text);
  const std::size_t blank = after_first.find("\n\n");
  const std::vector<Edit> edits = {Edit{"s", 5, 5}, Edit{" ", blank, blank + 2}};
  EXPECT_EQ(reparse_strategy(text, edits), ReparseStrategy::RegionLevel);
  EXPECT_EQ(reparse_strategy(text, Edit{"s", 5, 5}), ReparseStrategy::TokenLevel);
}

TEST(ReparseDriver, HandsBackTheLexerModesForTheNextCall) {
  const std::string text = "\\makeatletter\\a@b\\makeatother\n\nSome text.\n";
  const ParseOutput parsed = testing::parse_text(text);
  const declarations::ParseDeclarations declarations;
  const reparse::ReparseInput input(text, parsed.errors, parsed.green, declarations, false, false);
  const Edit edit = insert_after(text, "Some", "x");
  const std::string after = edit.apply(text);
  std::optional<reparse::ReparseOutput> out = reparse::apply_edits(input, {&edit, 1}, after);
  ASSERT_TRUE(out);
  ASSERT_TRUE(out->modes);
  // The next call uses the returned modes instead of lexing the whole text again.
  const reparse::ReparseInput next(after, out->errors, out->green, declarations, false, false,
                                   out->modes);
  const Edit again = insert_after(after, "Somex", "y");
  const std::string final_text = again.apply(after);
  std::optional<reparse::ReparseOutput> second =
      reparse::apply_edits(next, {&again, 1}, final_text);
  ASSERT_TRUE(second);
  EXPECT_TRUE(tree::green_equal(*second->green, *testing::parse_text(final_text).green));
  // Inside the `\makeatletter` region the modes are not a fresh lexer's.
  const Edit at_sign = insert_after(after, "\\a@b", "c");
  EXPECT_FALSE(reparse::apply_edits(next, {&at_sign, 1}, at_sign.apply(after)));
}

TEST(ReparseDriver, DeclinesAnEditThatMayChangeWhetherADtxSourceHoldsExpl3Code) {
  ParseOptions dtx;
  dtx.dtx = true;
  const std::string text = "% \\ProvidesExp package\n%    \\begin{macrocode}\n\\foo_bar:n\n"
                           "%    \\end{macrocode}\n% Some text.\n";
  // Typing the last letter of `\ProvidesExpl` switches the code blocks to expl3 syntax.
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "ProvidesExp", "l"), dtx), std::nullopt);
  // Elsewhere in the same comment the token reparse answers.
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "Some", "x"), dtx),
            ReparseStrategy::TokenLevel);
}

} // namespace
} // namespace quorvel::parser
