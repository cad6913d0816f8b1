// extra-alignment-tab, verbatim-trailing-text, invalid-macrocode-frame and
// label-before-caption.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::single_finding;

TEST(ExtraAlignmentTab, RowsWiderThanThePreamble) {
  // A row is reported once, at the first cell that goes past the preamble, even if more follow:
  // four cells against `ll` still give one `&`. An empty last cell counts, and shorter rows are
  // fine. A `\multicolumn` adds its span, so `a` plus a span of 2 makes 3. If a span is not a
  // positive number, or text stands before the `\multicolumn`, the row is not counted. An unknown
  // column type, a missing preamble or a redefined environment turns the check off for the table.
  check_cases(
      "extra-alignment-tab",
      {
          {"\\begin{tabular}{ll} a & b & c \\\\ \\end{tabular}\n", {"&"}},
          {"\\begin{tabular}{ll} a & b \\\\ a \\\\ \\end{tabular}\n", {}},
          {"\\begin{tabular}{ll} a & b & \\\\ \\end{tabular}\n", {"&"}},
          {"\\begin{tabular}{ll} a & b & c & d \\\\ x & y & z \\end{tabular}\n", {"&", "&"}},
          {"\\begin{tabular}{ll}\\multicolumn{3}{c}{x} & y \\\\ \\end{tabular}\n",
           {"\\multicolumn{3}{c}{x}"}},
          {"\\begin{tabular}{ll} a & \\multicolumn{2}{c}{x} \\\\ \\end{tabular}\n",
           {"\\multicolumn{2}{c}{x}"}},
          {"\\begin{tabular}{ll}\\multicolumn{\\n}{c}{x} & a & b \\\\ \\end{tabular}\n", {}},
          {"\\begin{tabular}{ll}\\multicolumn{0}{c}{x} & a & b \\\\ \\end{tabular}\n", {}},
          {"\\begin{tabular}{ll}\\multicolumn{-1}{c}{x} & a & b \\\\ \\end{tabular}\n", {}},
          {"\\begin{tabular}{ll} y\\multicolumn{1}{c}{x} & a & b \\\\ \\end{tabular}\n", {}},
          {"\\begin{tabular}{lS} a & b & c \\\\ \\end{tabular}\n", {}},
          {"\\renewenvironment{tabular}{}{}\n\\begin{tabular}{l} a & b \\end{tabular}\n", {}},
          {"$\\begin{array} a & b \\end{array}$\n", {}},
          {"\\begin{tabular}[t]{|l|*{2}{c}@{}|} a & b & c & d \\\\ \\end{tabular}\n", {"&"}},
          {"\\begin{tabular*}{\\linewidth}{p{1cm}l} a & b & c \\end{tabular*}\n", {"&"}},
          {"$\\begin{array}{cc} a & b & c \\end{array}$\n", {"&"}},
      });
  // In the preamble `|l|*{2}{c}@{}|` of the cases above, the repeat expands to two columns and the
  // bars and `@{}` add none, which makes 3; a fourth cell is then too many.
  const Finding finding =
      single_finding("extra-alignment-tab", "\\begin{tabular}{ll} a & b & c \\\\ \\end{tabular}\n");
  EXPECT_EQ(finding.severity, Severity::Error);
  EXPECT_EQ(finding.message, "row uses at least 3 columns, but the table preamble declares 2");
  ASSERT_EQ(finding.related.size(), 1u);
  EXPECT_EQ(finding.related[0].message, "table preamble declares 2 columns");
  EXPECT_EQ(finding.related[0].path, "doc.tex");
  // `\begin{tabular}` takes 15 bytes and the brace is byte 15, so `ll` spans 16 to 18, without its
  // braces.
  EXPECT_EQ(finding.related[0].start, 16u);
  EXPECT_EQ(finding.related[0].end, 18u);
  // The row would come to 4 columns with `y`, but counting stops where the limit is first passed,
  // hence the words `at least` and the number 3.
  EXPECT_EQ(single_finding("extra-alignment-tab",
                           "\\begin{tabular}{ll}\\multicolumn{3}{c}{x} & y \\end{tabular}\n")
                .message,
            "row uses at least 3 columns, but the table preamble declares 2");
}

TEST(VerbatimTrailingText, TextAfterTheEndLine) {
  // The reported range leaves out the space before the text and a trailing comment. A comment
  // alone loses nothing and is not reported, while text directly after the brace is. Ordinary
  // environments such as `itemize` typeset what follows on the line, so the rule does not apply to
  // them.
  check_cases("verbatim-trailing-text",
              {
                  {"\\begin{verbatim}\nsample\n\\end{verbatim} and more\n", {"and more"}},
                  {"\\begin{verbatim}\nsample\n\\end{verbatim} and more % c\n", {"and more"}},
                  {"\\begin{verbatim}\nx\n\\end{verbatim} % note\n", {}},
                  {"\\begin{verbatim}\nx\n\\end{verbatim}\nnext\n", {}},
                  {"\\begin{verbatim}\\end{verbatim}x\n", {"x"}},
                  {"\\begin{itemize}\\item x\n\\end{itemize} and more\n", {}},
              });
  EXPECT_EQ(
      single_finding("verbatim-trailing-text", "\\begin{verbatim}\nx\n\\end{verbatim} y\n").message,
      "text after `\\end{verbatim}` on the same line is silently discarded");
}

TEST(InvalidMacrocodeFrame, ClosingFrames) {
  // A correct opening frame and one code line, to which the cases add closing frames that differ
  // in their spacing.
  const std::string open = "%    \\begin{macrocode}\nx\n";
  // The range is just the gap between `%` and `\end`. With no gap it is an empty range, which
  // serves as the insertion point for the four spaces. A tab is replaced and not counted as
  // spaces, and the starred environment follows the same rule.
  check_cases("invalid-macrocode-frame",
              {
                  {open + "%   \\end{macrocode}\n", {"   "}, open + "%    \\end{macrocode}\n"},
                  {open + "%\\end{macrocode}\n", {""}, open + "%    \\end{macrocode}\n"},
                  {open + "%\t\\end{macrocode}\n", {"\t"}, open + "%    \\end{macrocode}\n"},
                  {open + "%    \\end{macrocode}\n", {}},
                  {"%    \\begin{macrocode*}\nx\n%  \\end{macrocode*}\n", {"  "}},
              },
              "example.dtx");
  // Outside a `.dtx` file the same frame is left alone.
  check_cases("invalid-macrocode-frame", {{open + "%   \\end{macrocode}\n", {}}}, "example.tex");
  EXPECT_EQ(
      single_finding("invalid-macrocode-frame", open + "%\\end{macrocode}\n", "a.dtx").message,
      "`macrocode` closing frame requires exactly four spaces after `%`");
}

TEST(LabelBeforeCaption, Floats) {
  // `\label` records the number set last, and in a float `\caption` sets it, so the fix moves the
  // label to just behind the caption. A label alone on its line takes the whole line with it,
  // while after other text the rest of the line stays, trailing space included. A label within the
  // caption's argument is already late enough.
  check_cases("label-before-caption",
              {
                  {"\\begin{figure}\n  \\includegraphics{plot}\n  \\label{fig:plot}\n  \\caption{A "
                   "plot.}\n\\end{figure}\n",
                   {"\\label{fig:plot}"},
                   "\\begin{figure}\n  \\includegraphics{plot}\n  \\caption{A "
                   "plot.}\\label{fig:plot}\n\\end{figure}\n"},
                  {"\\begin{figure}\\caption{c}\\label{a}\\end{figure}\n", {}},
                  {"\\begin{figure}\\caption{c \\label{a}}\\end{figure}\n", {}},
                  {"\\begin{figure}\\label{a}\\begin{subfigure}{1in}\\caption{s}\\end{subfigure}"
                   "\\end{figure}\n",
                   {"\\label{a}"},
                   "\\begin{figure}\\label{a}\\begin{subfigure}{1in}\\caption{s}\\end{subfigure}"
                   "\\end{figure}\n"},
                  {"\\begin{figure}\\label{a}\\caption*{c}\\end{figure}\n",
                   {"\\label{a}"},
                   "\\begin{figure}\\label{a}\\caption*{c}\\end{figure}\n"},
                  {"\\begin{figure}\\label{a}\\captionof{table}{t}\\caption{c}\\end{figure}\n",
                   {"\\label{a}"},
                   "\\begin{figure}\\captionof{table}{t}\\caption{c}\\label{a}\\end{figure}\n"},
                  {"\\begin{table*}\ntext \\label{a}\n\\caption{c}\n\\end{table*}\n",
                   {"\\label{a}"},
                   "\\begin{table*}\ntext \n\\caption{c}\\label{a}\n\\end{table*}\n"},
                  {"\\begin{figure}\\label{a}\\end{figure}\n", {}},
              });
  // The message quotes the environment's name with its star. In the cases above, a caption nested
  // in a `subfigure` or a starred `\caption*` gives no place to move to, so the label is reported
  // and stays; with no caption at all there is no finding.
  EXPECT_EQ(single_finding("label-before-caption",
                           "\\begin{figure*}\\label{a}\\caption{c}\\end{figure*}\n")
                .message,
            "`\\label` before the outer `\\caption` in this `figure*` does not capture the float "
            "number");
}

TEST(LabelBeforeCaption, EnumerateItems) {
  // The number comes from `\item` here, so the label moves behind it, and behind an optional
  // `[...]` or `<...>` that belongs to it; put between them, it would cut the item off from its
  // argument. An unclosed `<2` leaves the end of the item unknown, so there is no fix. `itemize`
  // and `description` do not number their items and are skipped.
  check_cases("label-before-caption",
              {
                  {"\\begin{enumerate}\n  \\label{item:first}\n  \\item First\n\\end{enumerate}\n",
                   {"\\label{item:first}"},
                   "\\begin{enumerate}\n  \\item\\label{item:first} First\n\\end{enumerate}\n"},
                  {"\\begin{enumerate}\n\\label{a}\n\\item[(a)] First\n\\end{enumerate}\n",
                   {"\\label{a}"},
                   "\\begin{enumerate}\n\\item[(a)]\\label{a} First\n\\end{enumerate}\n"},
                  {"\\begin{enumerate}\n\\label{a}\n\\item<2-> First\n\\end{enumerate}\n",
                   {"\\label{a}"},
                   "\\begin{enumerate}\n\\item<2->\\label{a} First\n\\end{enumerate}\n"},
                  {"\\begin{enumerate}\n\\label{a}\n\\item<2 First\n\\end{enumerate}\n",
                   {"\\label{a}"},
                   "\\begin{enumerate}\n\\label{a}\n\\item<2 First\n\\end{enumerate}\n"},
                  {"\\begin{itemize}\n\\label{a}\n\\item x\n\\end{itemize}\n", {}},
                  {"\\begin{description}\n\\label{a}\n\\item x\n\\end{description}\n", {}},
                  {"\\begin{enumerate}\n\\item x \\label{a}\n\\end{enumerate}\n", {}},
              });
  EXPECT_EQ(single_finding("label-before-caption",
                           "\\begin{enumerate}\\label{a}\\item x\\end{enumerate}\n")
                .message,
            "`\\label` before the first `\\item` in this `enumerate` does not capture the item "
            "number");
}

TEST(LabelBeforeCaption, CaptionContainers) {
  // A `minipage` is not a float, so just an unstarred `\captionof` makes the rule look at it. A
  // plain `\caption` or a starred `\captionof*` gives no finding here, whereas a `figure` reports
  // a label before `\caption*`. The label's own line goes away with it, as in floats.
  check_cases("label-before-caption",
              {
                  {"\\begin{minipage}{\\textwidth}\n  \\label{fig:plot}\n  \\captionof{figure}{A "
                   "plot.}\n\\end{minipage}\n",
                   {"\\label{fig:plot}"},
                   "\\begin{minipage}{\\textwidth}\n  \\captionof{figure}{A "
                   "plot.}\\label{fig:plot}\n\\end{minipage}\n"},
                  {"\\begin{minipage}{1in}\\label{a}\\caption{c}\\end{minipage}\n", {}},
                  {"\\begin{minipage}{1in}\\label{a}\\captionof*{figure}{c}\\end{minipage}\n", {}},
              });
}

} // namespace
} // namespace quorvel::linter
