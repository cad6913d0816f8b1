// The line builder behind the inline flow: lines by strategy, sentence ends with citations,
// items and separators, trailing pieces, comments and documentation prefixes.
#include "latex/flow_builder.hpp"
#include "latex/language_profile.hpp"
#include "layout/printer.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

std::string print(const Ir& ir, std::size_t width = 80) {
  return printer::print(printer::PrintOptions{width, 2}, ir);
}

void words(FlowBuilder& b, std::initializer_list<std::string_view> list) {
  for (const std::string_view w : list) {
    b.append(Ir::verbatim(w), w);
    b.finish_word();
  }
}

BreakStrategy sentences() {
  return BreakStrategy::sentences(profile_for(Lang::English), {});
}

TEST(FlowBuilder, LinesByStrategy) {
  FlowBuilder fill(BreakStrategy::fill(), std::nullopt);
  words(fill, {"aaa", "bbb", "ccc"});
  EXPECT_EQ(print(std::move(fill).finish(), 8), "aaa bbb\nccc");

  // One sentence per line, whatever its length; the spaces inside never break.
  FlowBuilder sentence(sentences(), std::nullopt);
  words(sentence, {"One", "two.", "Three", "four", "five.", "Six"});
  EXPECT_EQ(print(std::move(sentence).finish(), 5), "One two.\nThree four five.\nSix");

  // The optimal fill is told where the source broke: the flag of a word marks the gap
  // before it.
  FlowBuilder optimal(BreakStrategy::optimal(8), std::nullopt);
  words(optimal, {"aaa", "a"});
  optimal.mark_newline_before();
  words(optimal, {"bbb", "ccc"});
  const Ir line = std::move(optimal).finish();
  ASSERT_EQ(line.tag(), Ir::OptimalFill);
  EXPECT_EQ(std::vector<std::uint8_t>(line.gap_flags().begin(), line.gap_flags().end()),
            (std::vector<std::uint8_t>{0, 1, 0}));
  EXPECT_EQ(print(line, 10), "aaa a\nbbb ccc");

  // Lines of code keep their words on one line, however narrow: a break made here would read
  // as the author's on the next run.
  FlowBuilder lines(BreakStrategy::lines(), std::nullopt);
  words(lines, {"aaa", "bbb", "ccc"});
  lines.flush_line();
  words(lines, {"ddd"});
  EXPECT_EQ(print(std::move(lines).finish(), 5), "aaa bbb ccc\nddd");
}

TEST(FlowBuilder, CitationsAfterASentenceEnd) {
  const auto run = [](bool newline, semantic::CitationStyle style, bool last) {
    FlowBuilder b(sentences(), std::nullopt);
    words(b, {"Done."});
    if (newline) b.mark_newline_before();
    b.set_mark(CitationMark{0, style});
    b.append_keeping_mark(Ir::verbatim("\\cite{k}"), "\\cite{k}");
    b.finish_word();
    if (!last) words(b, {"Next"});
    return print(std::move(b).finish());
  };
  using Style = semantic::CitationStyle;
  // A postpositive citation written as its own word stays on the sentence's line.
  EXPECT_EQ(run(false, Style::Postpositive, false), "Done. \\cite{k}\nNext");
  EXPECT_EQ(run(true, Style::Postpositive, false), "Done. \\cite{k}\nNext");
  // An ambiguous one too, unless it started a source line.
  EXPECT_EQ(run(false, Style::Ambiguous, false), "Done. \\cite{k}\nNext");
  EXPECT_EQ(run(true, Style::Ambiguous, false), "Done.\n\\cite{k} Next");
  // As the paragraph's last word, no break at all.
  EXPECT_EQ(run(false, Style::Postpositive, true), "Done. \\cite{k}");

  // A sentence end glued to a citation by a tie is still a sentence end.
  FlowBuilder tie(sentences(), std::nullopt);
  tie.append(Ir::verbatim("Done.~"), "Done.~");
  tie.set_mark(CitationMark{6, Style::Ambiguous});
  tie.append_keeping_mark(Ir::verbatim("\\cite{k}"), "\\cite{k}");
  tie.finish_word();
  words(tie, {"Next"});
  EXPECT_EQ(print(std::move(tie).finish()), "Done.~\\cite{k}\nNext");
}

TEST(FlowBuilder, ItemsSeparatorsAndComments) {
  FlowBuilder b(BreakStrategy::fill(), std::nullopt);
  // Flushing without words changes nothing, not even the pending separator.
  b.paragraph_break();
  b.flush_line();
  EXPECT_FALSE(b.has_items());
  words(b, {"a"});
  b.flush_line();
  b.paragraph_break();
  b.flush_line();
  words(b, {"b", "c"});
  // A comment after the last word of a line joins it after one space.
  b.append_comment("% note");
  b.flush_line();
  b.push_item(Ir::verbatim("[block]"));
  EXPECT_EQ(print(std::move(b).finish()), "a\n\nb c % note\n[block]");
}

TEST(FlowBuilder, TrailingPiecesAreNeverDropped) {
  // With an item, trailing pieces end it.
  FlowBuilder with_item(BreakStrategy::fill(), std::nullopt);
  with_item.push_item(Ir::verbatim("block"));
  with_item.add_trailing(Ir::verbatim(" % after"));
  EXPECT_EQ(print(std::move(with_item).finish()), "block % after");

  // Without one they become an item of their own, before the next one.
  FlowBuilder none(BreakStrategy::fill(), std::nullopt);
  none.add_trailing(Ir::verbatim("% lone"));
  none.push_item(Ir::verbatim("next"));
  EXPECT_EQ(print(std::move(none).finish()), "% lone\nnext");

  FlowBuilder only(BreakStrategy::fill(), std::nullopt);
  only.add_trailing(Ir::verbatim("% only"));
  EXPECT_EQ(print(std::move(only).finish()), "% only");
}

TEST(FlowBuilder, DocumentationPrefix) {
  FlowBuilder b(BreakStrategy::fill(), "% ");
  // Words are written again from their source text.
  b.append(Ir::verbatim("ignored"), "one");
  b.finish_word();
  words(b, {"two", "three"});
  b.flush_line();
  b.paragraph_break();
  words(b, {"four"});
  EXPECT_EQ(print(std::move(b).finish(), 9), "% one two\n% three\n%\n% four");
}

} // namespace
} // namespace quorvel::formatter::core
