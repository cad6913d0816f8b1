#include "internal_error_matchers.hpp"
#include "layout/printer.hpp"
#include "prefixed_block.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter {
namespace {

using printer::PrintOptions;

Ir t(const char* s) {
  return Ir::text(s);
}
Ir line() {
  return Ir::line();
}
Ir hard() {
  return Ir::hard_line();
}

struct Golden {
  const char* name;
  Ir root;
  std::size_t width;
  std::string expected;
  PrintMode mode = PrintMode::Break;
  std::size_t indent = 0;
};

std::vector<Golden> golden_cases() {
  const Ir optimal4 =
      Ir::optimal_fill_items(10, {t("aaa"), t("bbb"), t("ccc"), t("ddd")}, {0, 0, 0});
  return {
      // Flat lines write their space at once; the printer holds back the blank that would end
      // the line and drops it at the break.
      {"flat line before a hard line", Ir::concat(t("a"), line(), hard()), 80, "a\n",
       PrintMode::Flat},
      {"flat line between texts", Ir::concat(t("a"), line(), t("b")), 80, "a b", PrintMode::Flat},
      {"empty line carries no indentation", Ir::indent(Ir::concat(hard(), t(""), hard(), t("x"))),
       80, "\n\n  x"},
      {"blank line at indent 4", Ir::concat(Ir::blank_line(), t("x")), 80, "\n\n    x",
       PrintMode::Break, 4},
      {"blank line in a comment block", percent_block(Ir::concat(t("a"), Ir::blank_line(), t("b"))),
       80, "% a\n%\n% b"},
      {"verbatim continuation lines start at column 0",
       Ir::indent_by(4, Ir::concat(hard(), Ir::verbatim("x\ny"))), 80, "\n    x\ny"},
      {"align to the current column",
       Ir::concat(t("abcdef"), Ir::align(Ir::concat(t("g"), hard(), t("h")))), 80,
       "abcdefg\n      h"},
      {"group flat at width 9", Ir::group(Ir::concat(t("aaaa"), line(), t("bbbb"))), 9,
       "aaaa bbbb"},
      {"group broken at width 8", Ir::group(Ir::concat(t("aaaa"), line(), t("bbbb"))), 8,
       "aaaa\nbbbb"},
      {"plain group looks at what follows it",
       Ir::concat(Ir::group(Ir::concat(t("aaa"), line(), t("bbb"))), t("cc")), 8, "aaa\nbbbcc"},
      {"custom-fit group looks at itself only",
       Ir::concat(Ir::group(Ir::concat(t("aaa"), line(), t("bbb")),
                            {.custom_fit = true, .fit_mode = FitMode::FirstLine}),
                  t("cc")),
       8, "aaa bbbcc"},
      {"soft line counts one column", Ir::group(Ir::concat(t("abc"), Ir::soft_line(), t("def"))), 6,
       "abc\ndef"},
      {"zero-width line counts none",
       Ir::group(Ir::concat(t("abc"), Ir::zero_width_line(), t("def"))), 6, "abcdef"},
      {"fill packs greedily", Ir::fill({t("aaa"), t("bbb"), t("ccc")}), 8, "aaa bbb\nccc"},
      {"optimal fill: two lines of two", optimal4, 10, "aaa bbb\nccc ddd"},
      {"optimal fill: E decides",
       Ir::optimal_fill_items(8, {t("aaa"), t("b"), t("ccc"), t("ddd")}, {0, 0, 0}), 10,
       "aaa b ccc\nddd"},
      {"optimal fill: C decides",
       Ir::optimal_fill_items(8, {t("aaa"), t("b"), t("ccc"), t("ddd")}, {0, 1, 0}), 10,
       "aaa b\nccc ddd"},
      {"optimal fill: B outranks a preferred break",
       Ir::optimal_fill_items(10, {t("aaa"), t("bbb"), t("ccc"), t("ddd")}, {0, 0, 1}), 10,
       "aaa bbb\nccc ddd"},
      {"optimal fill flat", optimal4, 10, "aaa bbb ccc ddd", PrintMode::Flat},
      {"if fits takes a wide single-line first",
       Ir::if_fits(t("a very long line that is far too wide"), t("short")), 10,
       "a very long line that is far too wide"},
      {"if fits falls back when a later line is too wide",
       Ir::if_fits(Ir::concat(t("a"), hard(), t("far too wide")), t("short")), 10, "short"},
      {"pending indentation at the end is never written", Ir::indent(Ir::concat(t("a"), hard())),
       80, "a\n"},
      {"if break in a broken group",
       Ir::group(Ir::concat(t("aaaa"), Ir::if_break(t(","), t(";")), line(), t("bbbb"))), 8,
       "aaaa;\nbbbb"},
      {"if break in a flat group",
       Ir::group(Ir::concat(t("aaaa"), Ir::if_break(t(","), t(";")), line(), t("bbbb"))), 80,
       "aaaa, bbbb"},
      {"raw text discards indentation",
       Ir::indent(Ir::concat(hard(), Ir::raw_text("raw"), hard(), t("x"))), 80, "\nraw\n  x"},
      {"line prefix with indentation",
       percent_block(Ir::indent(Ir::concat(t("a"), hard(), t("b")))), 80, "% a\n%   b"},
      {"line prefix blank is held back", percent_block(Ir::concat(t("a"), hard(), hard(), t("b"))),
       80, "% a\n%\n% b"},
      {"texts count characters",
       Ir::group(Ir::concat(t("\xC3\xA9\xC3\xA9\xC3\xA9"), line(), t("\xE4\xB8\xAD\xE4\xB8\xAD"))),
       6, "\xC3\xA9\xC3\xA9\xC3\xA9 \xE4\xB8\xAD\xE4\xB8\xAD"},
      {"group with should_break breaks inside a flat parent",
       Ir::concat(t("a"), Ir::group(Ir::concat(t("b"), line(), t("c")), {.should_break = true})),
       80, "ab\nc", PrintMode::Flat},
      {"fill then break all: every separator breaks after an overflow",
       Ir::list(Ir::FillThenBreakAll,
                {t("aa"), line(), Ir::group(Ir::concat(t("bbbbbb"), line(), t("cc"))), line(),
                 t("d"), line(), t("e")}),
       8, "aa\nbbbbbb\ncc\nd\ne"},
      {"plain fill keeps filling after an overflow",
       Ir::list(Ir::Fill, {t("aa"), line(), Ir::group(Ir::concat(t("bbbbbb"), line(), t("cc"))),
                           line(), t("d"), line(), t("e")}),
       8, "aa\nbbbbbb\ncc\nd e"},
  };
}

TEST(PrinterGolden, WorkedExamples) {
  for (const Golden& g : golden_cases()) {
    EXPECT_EQ(printer::print(PrintOptions{g.width, 2}, g.root, g.indent, 0, g.mode), g.expected)
        << g.name;
  }
}

TEST(Printer, IndentWidthAndColumnArgument) {
  const Ir root = Ir::group(Ir::indent(Ir::concat(t("aaa"), line(), t("bbb"))));
  EXPECT_EQ(printer::print(PrintOptions{7, 4}, root), "aaa bbb");
  EXPECT_EQ(printer::print(PrintOptions{7, 4}, root, 0, 1), "aaa\n    bbb")
      << "the column only informs the decisions";
  EXPECT_EQ(printer::print(PrintOptions{80, 2}, Ir::concat(t("a"), hard(), t("b")), 0, 0,
                           PrintMode::Break, "> ", ">"),
            "a\n> b");
}

TEST(Printer, BlankLineWithAndWithoutBlankPrefix) {
  const Ir body = Ir::concat(t("a"), Ir::blank_line(), t("b"));
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::line_prefixed(std::nullopt, "# ", body)),
            "# a\n\n# b");
  EXPECT_EQ(
      printer::print(PrintOptions{}, Ir::line_prefixed(std::string("#"), "# ", Ir::indent(body))),
      "# a\n#\n#   b");
}

TEST(Printer, TrailingBlanksOfCopiedTextStayBeforeItsOwnLineFeeds) {
  // Verbatim text is copied exactly, line feeds included; a printer break after it still
  // drops the blanks that would end its line.
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::verbatim("x  \ny")), "x  \ny");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::concat(Ir::verbatim("x"), Ir::verbatim("  "),
                                                      Ir::verbatim("\n"), t("y"))),
            "x  \ny");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::concat(Ir::verbatim("x  "), hard(), t("y"))),
            "x\ny");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::concat(t("a "), Ir::verbatim("\nb"))), "a\nb");
  // A blank that the language's escape character escapes (TeX's control space) is text, not
  // layout: it stays before a break, while a blank after an escaped escape character (TeX's
  // line break command) goes. Without an escape character every trailing blank is layout.
  PrintOptions escaping;
  escaping.escape = '\\';
  EXPECT_EQ(printer::print(escaping, Ir::concat(Ir::verbatim("x\\ "), hard(), t("y"))), "x\\ \ny");
  EXPECT_EQ(printer::print(escaping, Ir::concat(Ir::verbatim("x\\\\ "), hard(), t("y"))),
            "x\\\\\ny");
  EXPECT_EQ(printer::print(escaping, Ir::concat(t("\\  "), hard(), t("y"))), "\\ \ny");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::concat(t("x\\ "), hard(), t("y"))), "x\\\ny");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::concat(t("a"), line()), 0, 0, PrintMode::Flat), "a ")
      << "blanks at the very end are written";
}

// A lone carriage return in copied text is a line end, kept as written: the text after it
// starts a line, and the blanks before it go as before a line feed unless they are copied text.
TEST(Printer, ALoneCarriageReturnOfCopiedTextEndsALine) {
  const Ir words = Ir::concat(t("aa"), line(), t("bb"));
  EXPECT_EQ(
      printer::print(PrintOptions{8}, Ir::concat(Ir::verbatim("xxxxxx\ry"), Ir::group(words))),
      "xxxxxx\ryaa bb");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::concat(t("a "), Ir::verbatim("\rb"))), "a\rb");
  EXPECT_EQ(printer::print(PrintOptions{}, Ir::verbatim("a  \rb")), "a  \rb");
  // At the end of the text it is the first half of the CRLF pair that a break after it makes.
  EXPECT_EQ(printer::print(PrintOptions{8}, Ir::concat(Ir::verbatim("xxxxxx\r"), Ir::group(words))),
            "xxxxxx\raa\nbb");
}

TEST(Printer, PrintToAppendsAndLeavesEarlierTextAlone) {
  // The blanks held back at a line end live in the output buffer itself: a break drops only
  // those of this print, never the blanks that the buffer held before it started.
  const std::vector<std::pair<std::string, Ir>> cases = {
      {"before  ", Ir::concat(hard(), t("a"))},
      {"before \t", Ir::concat(Ir::blank_line(), t("a  "), hard(), t("b"))},
      {"x", Ir::concat(Ir::verbatim("  "), Ir::verbatim("\n"), t("y "))},
      {"", Ir::indent(Ir::concat(hard(), t("a"), line(), hard(), t("b")))},
  };
  for (const auto& [before, root] : cases) {
    std::string out = before;
    printer::print_to(out, PrintOptions{}, root);
    EXPECT_EQ(out, before + printer::print(PrintOptions{}, root)) << before;
  }
}

TEST(Printer, ConditionalGroupTakesFirstCandidateThatFitsItsFirstLine) {
  const Ir cg =
      Ir::list(Ir::ConditionalGroup, {Ir::concat(t("wide wide wide"), hard(), t("x")),
                                      Ir::concat(t("narrow"), hard(), t("wide wide wide")),
                                      Ir::concat(t("last"), line(), t("one"))});
  EXPECT_EQ(printer::print(PrintOptions{10, 2}, cg), "narrow\nwide wide wide");
  EXPECT_EQ(printer::print(PrintOptions{20, 2}, cg), "wide wide wide\nx");
  EXPECT_EQ(printer::print(PrintOptions{3, 2}, cg), "last\none") << "last, in mode Break";
  EXPECT_EQ(printer::print(PrintOptions{3, 2}, cg, 0, 0, PrintMode::Flat), "wide wide wide\nx");
}

TEST(Printer, ConditionalGroupAllLinesChecksEveryLine) {
  const Ir cgal = Ir::conditional_group_all_lines(
      {Ir::concat(t("ok"), hard(), t("far too wide")), Ir::concat(t("b"), line(), t("c")),
       Ir::group(Ir::concat(t("last"), line(), t("one")))});
  EXPECT_EQ(printer::print(PrintOptions{6, 2}, cgal), "b c");
  EXPECT_EQ(printer::print(PrintOptions{12, 2}, cgal), "ok\nfar too wide");
  EXPECT_EQ(printer::print(PrintOptions{2, 2}, cgal), "last\none") << "last, in mode Break";
  EXPECT_EQ(printer::print(PrintOptions{6, 2}, Ir::concat(t("1234"), cgal)), "1234last\none")
      << "the first line counts from the start column";
}

TEST(Printer, EmptyCandidateListsAreInternalErrors) {
  EXPECT_INTERNAL_ERROR(printer::print(PrintOptions{}, Ir::list(Ir::ConditionalGroup, {})),
                        "Ir::ConditionalGroup builder rejects empty candidate lists");
  EXPECT_INTERNAL_ERROR(
      printer::print(PrintOptions{}, Ir::list(Ir::ConditionalGroupAllLines, {})),
      "internal error: entered unreachable code: Ir::ConditionalGroupAllLines builder "
      "rejects empty candidate lists");
}

TEST(Printer, FillFirstLineKeepsItemsWhoseFirstLineFits) {
  const Ir item = Ir::concat(t("bb"), hard(), t("cccccccc"));
  const Ir first_line = Ir::list(Ir::FillFirstLine, {t("aa"), line(), item});
  const Ir plain = Ir::list(Ir::Fill, {t("aa"), line(), item});
  EXPECT_EQ(printer::print(PrintOptions{8, 2}, first_line), "aa bb\ncccccccc");
  EXPECT_EQ(printer::print(PrintOptions{8, 2}, plain), "aa\nbb\ncccccccc");
}

TEST(Printer, OptimalFillBreaksKeepIndentAndPrefix) {
  const Ir fill = Ir::optimal_fill_items(20, {t("one"), t("two"), t("three"), t("four"), t("five")},
                                         {0, 0, 0, 0});
  EXPECT_EQ(printer::print(PrintOptions{12, 2}, percent_block(fill)),
            "% one two\n% three four\n% five");
  EXPECT_EQ(printer::print(PrintOptions{12, 2}, Ir::indent(Ir::concat(hard(), fill))),
            "\n  one two\n  three four\n  five");
  // A forced break inside an item counts as an item wider than the line.
  const Ir forced =
      Ir::optimal_fill_items(10, {t("aa"), Ir::concat(t("b"), hard(), t("c")), t("dd")}, {0, 0});
  EXPECT_EQ(printer::print(PrintOptions{10, 2}, forced), "aa\nb\nc\ndd");
}

// A group in an item looks ahead along the items that the fill put on its line: up to the break
// the fill chose, with the space before each.
TEST(Printer, OptimalFillGroupSeesItsOwnLine) {
  const Ir group = Ir::group(Ir::concat(t("b"), line(), t("c")));
  // "aaaa b c" then "dddd": the group ends its line and stays flat.
  EXPECT_EQ(printer::print(PrintOptions{10, 2},
                           Ir::optimal_fill_items(10, {t("aaaa"), group, t("dddd")}, {0, 0})),
            "aaaa b c\ndddd");
  // "aa b c d" on one line: the space before the item after the group counts.
  EXPECT_EQ(printer::print(PrintOptions{8, 2},
                           Ir::optimal_fill_items(8, {t("aa"), group, t("d")}, {0, 0})),
            "aa b c d");
  EXPECT_EQ(printer::print(PrintOptions{7, 2},
                           Ir::optimal_fill_items(7, {t("aa"), group, t("dd"), t("e")}, {0, 0, 0})),
            "aa b c\ndd e");
}

TEST(PrinterFits, ModesAndLenience) {
  using printer::fits;
  const Ir wide = t("aaaaaaaaaa");
  EXPECT_TRUE(fits(8, 0, wide, FitMode::FirstLineLenient).fits);
  EXPECT_TRUE(fits(8, 3, t("aaaaaaaa"), FitMode::FirstLineLenient).fits);
  EXPECT_FALSE(fits(8, 3, t("aaaaaaa"), FitMode::FirstLineLenient).fits)
      << "a text narrower than the width is no excuse";
  EXPECT_FALSE(fits(8, 0, wide, FitMode::FirstLine).fits);

  const Ir two_lines = Ir::concat(t("abc"), hard(), t("a much longer line"));
  EXPECT_TRUE(fits(5, 0, two_lines, FitMode::FirstLine).fits);
  EXPECT_FALSE(fits(5, 0, two_lines, FitMode::AllFlat).fits);
  const printer::FitResult measured = fits(5, 2, two_lines, FitMode::Measure);
  EXPECT_FALSE(measured.fits);
  EXPECT_EQ(measured.column, 5u);
  const printer::FitResult all = fits(80, 1, Ir::concat(t("ab"), line(), t("c")), FitMode::AllFlat);
  EXPECT_TRUE(all.fits);
  EXPECT_EQ(all.column, 5u);

  const Ir breaking_group = Ir::group(t("x"), {.should_break = true});
  EXPECT_FALSE(fits(80, 0, breaking_group, FitMode::AllFlat).fits);
  EXPECT_TRUE(fits(80, 0, breaking_group, FitMode::FirstLine).fits);
  // Nothing added means no width test, even past the width.
  EXPECT_TRUE(fits(4, 9, Ir::zero_width_line(), FitMode::FirstLine).fits);
  EXPECT_FALSE(fits(4, 9, t(""), FitMode::FirstLine).fits);
  // The optimal fill counts its spaces first.
  EXPECT_EQ(
      fits(80, 0, Ir::optimal_fill_items(1, {t("a"), t("b"), t("c")}, {0, 0}), FitMode::AllFlat)
          .column,
      5u);
  EXPECT_EQ(fits(printer::kUnlimitedWidth, SIZE_MAX - 1, t("abc"), FitMode::Measure).column,
            SIZE_MAX)
      << "columns saturate";
}

TEST(Printer, NestedTrialsAreDecidedOncePerPlace) {
  // Each level's trial prints the level below, which holds another trial: without the memo
  // of trial results this takes 2^40 steps.
  Ir node = t("leaf");
  for (int i = 0; i < 40; ++i)
    node = Ir::if_fits(Ir::concat(Ir::group(Ir::concat(t("x"), line())), node),
                       Ir::concat(t("y"), node));
  const std::string out = printer::print(PrintOptions{80, 2}, node);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out, printer::print(PrintOptions{80, 2}, node));

  Ir cg = t("leaf");
  for (int i = 0; i < 40; ++i)
    cg = Ir::list(Ir::ConditionalGroup, {Ir::concat(t("c"), cg), Ir::concat(t("d"), cg)});
  EXPECT_FALSE(printer::print(PrintOptions{40, 2}, Ir::group(cg)).empty());
}

} // namespace
} // namespace quorvel::formatter
