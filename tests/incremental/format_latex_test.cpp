#include "discovery/temp_tree.hpp"
#include "incremental/format_latex.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::incremental {
namespace {

using formatter::core::FormatError;

// A local package that takes `\section` its heading role: only a formatter that read the
// package keeps the heading inside the sentence.
constexpr std::string_view kPlainSection = "\\renewcommand{\\section}[1]{#1}\n";
constexpr std::string_view kDocument = "\\usepackage{plainsec}\nText \\section{A} more.\n";
constexpr std::string_view kKept = "\\usepackage{plainsec}\nText \\section{A} more.\n";
constexpr std::string_view kHeading = "\\usepackage{plainsec}\nText\n\n\\section{A}\n\nmore.\n";

class FormatLatex : public ::testing::Test {
protected:
  quorvel::testing::TempTree tree;
  project::includer_scan::IncluderIndex includers;
  std::string document(std::string_view text) {
    return *format_latex_document(text, tree.path("doc.tex"), {}, {}, {}, {}, includers);
  }
};

TEST_F(FormatLatex, TheDocumentKnowsItsLocalPackagesTheServerDoesNot) {
  EXPECT_EQ(document(kDocument), kHeading);
  tree.write("plainsec.sty", kPlainSection);
  EXPECT_EQ(document(kDocument), kKept);
  EXPECT_EQ(format_latex_for_lsp(kDocument, {}, {}, {}, {}), kHeading);
}

TEST_F(FormatLatex, APackageKnownOnlyByItsSourceIsReadAsOne) {
  tree.write("plainsec.dtx",
             "% \\begin{macrocode}\n" + std::string(kPlainSection) + "% \\end{macrocode}\n");
  EXPECT_EQ(document(kDocument), kKept);
}

// A text that does not parse cleanly is never formatted; the refusal counts the errors and
// points at the first one (line and column from 1, in characters).
TEST_F(FormatLatex, ParseErrorsRefuseFormatting) {
  tree.write("plainsec.sty", kPlainSection);
  const std::string text = "\\usepackage{plainsec}\n« \\end{x}\n\\end{y}\n\\end{z}\n";
  const FormatError expected = FormatError::parse_errors(
      3, FormatError::ParseErrors::First{2, 3, "`\\end` without matching `\\begin`"});
  const auto from_document =
      format_latex_document(text, tree.path("doc.tex"), {}, {}, {}, {}, includers);
  ASSERT_FALSE(from_document);
  EXPECT_EQ(from_document.error(), expected);
  EXPECT_EQ(from_document.error().message(),
            "input contains 3 parser diagnostic(s); formatter only supports parseable input");
  const auto from_server = format_latex_for_lsp(text, {}, {}, {}, {});
  ASSERT_FALSE(from_server);
  EXPECT_EQ(from_server.error(), expected);
}

// A final backslash is laid out as the backslash before a line break that the final line
// break makes of it, so the first formatting is already a fixed point; in a documented source
// a comment keeps its indentation, margins or not.
TEST_F(FormatLatex, TheFirstFormattingIsAFixedPoint) {
  struct Case {
    const char* input;
    const char* expected;
    bool dtx = false;
  };
  const Case cases[] = {
      {"n \\def\\", "n\n\\def\\\n"},
      {"n \\def\\\n", "n\n\\def\\\n"},
      {"a \\\\", "a \\\\\n"},
      {"\\a\n  %x\n\\b\n", "\\a\n  %x\n\\b\n", true},
  };
  for (const Case& c : cases) {
    const parser::ParseFlags flags{.at_letter = c.dtx, .dtx = c.dtx};
    const auto once = format_latex_for_lsp(c.input, {}, flags, {}, {});
    ASSERT_TRUE(once) << c.input;
    EXPECT_EQ(*once, c.expected) << c.input;
    EXPECT_EQ(format_latex_for_lsp(*once, {}, flags, {}, {}), *once) << c.input;
    EXPECT_EQ(format_latex_document(c.input, tree.path("doc.tex"), {}, flags, {}, {}, includers),
              *once);
  }
}

} // namespace
} // namespace quorvel::incremental
