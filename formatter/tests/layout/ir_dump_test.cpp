/*
 * Checks the text dump of a layout tree: one line per node, two spaces of indentation per level,
 * and the settings of a node on its own line. One test compares a document of many node kinds with
 * its full dump, the other dumps a deep chain on a small stack to show that the walk does not
 * recurse.
 */
#include "layout/ir.hpp"
#include "layout/ir_dump.hpp"
#include "small_stack.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter {
namespace {

TEST(IrDump, EveryVariantWithItsSettings) {
  // Three fill items have two gaps, and {1, 0} is dumped as the digits "10". The prefix for blank
  // lines is dumped only where it is set, so the block given std::nullopt shows just its "> ".
  const Ir doc = Ir::group(
      Ir::concat({Ir::text("say \"hi\"\\"), Ir::line(), Ir::soft_line(), Ir::zero_width_line(),
                  Ir::indent_by(4, Ir::verbatim("a\n\tb\r")), Ir::blank_line(),
                  Ir::if_fits(Ir::raw_text("flat"), Ir::align(Ir::hard_line())),
                  Ir::if_break(Ir::zero_width_verbatim("z"), Ir::indent(Ir::text("x"))),
                  Ir::line_prefixed(std::string("%"), "% ", Ir::text("c")),
                  Ir::line_prefixed(std::nullopt, "> ", Ir::text("q")),
                  Ir::optimal_fill_items(30, {Ir::text("o"), Ir::text("p"), Ir::text("r")}, {1, 0}),
                  Ir::list(Ir::FillFirstLine, {Ir::text("f"), Ir::line(), Ir::text("g")}),
                  Ir::conditional_group_all_lines(Ir::text("one"), Ir::text("two"))}),
      {.should_break = true, .custom_fit = true, .fit_mode = FitMode::AllFlat});
  // The raw string closes on a line of its own, so the dump has to end with a line break.
  EXPECT_EQ(dump(doc), R"(Group should_break custom_fit all_flat
  Concat
    Text "say \"hi\"\\"
    Line
    SoftLine
    ZeroWidthLine
    IndentBy 4
      Verbatim "a\n\tb\r"
    BlankLine
    IfFits
      RawText "flat"
      Align
        HardLine
    IfBreak
      ZeroWidthVerbatim "z"
      Indent
        Text "x"
    LinePrefixed "% " blank "%"
      Text "c"
    LinePrefixed "> "
      Text "q"
    OptimalFill target 30 gaps 10
      Text "o"
      Text "p"
      Text "r"
    FillFirstLine
      Text "f"
      Line
      Text "g"
    ConditionalGroupAllLines
      Text "one"
      Text "two"
)");
  EXPECT_EQ(dump(Ir::empty()), "Empty\n");
}

TEST(IrDump, DeepDocumentsNeedNoRecursion) {
  // A dump of depth n has about n * n characters, so the depth stays modest; the 64 KiB stack
  // is what a walk that recursed on the depth would overflow.
  constexpr std::size_t kDepth = 4000;
  test_support::run_on_small_stack(64 * 1024, [] {
    Ir doc = Ir::text("leaf");
    for (std::size_t i = 0; i < kDepth; ++i)
      doc = Ir::indent(std::move(doc));
    const std::string text = dump(doc);
    EXPECT_EQ(text.substr(0, 16), "Indent\n  Indent\n");
    // The leaf sits 4000 levels down, so 8000 spaces stand before it.
    EXPECT_TRUE(text.ends_with(std::string(2 * kDepth, ' ') + "Text \"leaf\"\n"));
  });
}

} // namespace
} // namespace quorvel::formatter
