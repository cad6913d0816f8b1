#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "semantic/define/define_support.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "semantic/define/text_facts.hpp"

#include <gtest/gtest.h>

namespace quorvel::semantic::define {
namespace {

using testing::command_shape;

bool same_signatures(const SignatureDb& a, const SignatureDb& b) {
  return a.commands() == b.commands() && a.environments() == b.environments() &&
         a.begin_delimiters() == b.begin_delimiters() && a.end_delimiters() == b.end_delimiters();
}

// The parse scans its first tree with the facts and the final tree is scanned with them again:
// whether that tree is the first one (kept signatures taken) or a second parse's (the sites and
// index shared, the first tree's signatures dropped), the result is a scan of its own.
TEST(TextFacts, ScansOfTheFinalTreeAgreeWithScansOfTheirOwn) {
  const char* texts[] = {
      "plain text \\emph{x}\n",
      "\\newcommand{\\foo}[2]{#1#2}\\foo{a}{b}\n",
      // Defined but never used on text that would read differently: one parse.
      "\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\n",
      // Used: a second parse, in which the definition inside the argument is verbatim text.
      ("\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\n"
       "\\myverb{\\newcommand{\\bar}[2]{x}}\n"),
      "\\def\\a{\\catcode`\\%=12 }\\def\\b{\\a}\\newcommand\\c[1]{\\b}\\c{%}\n",
      "\\lstnewenvironment{code}{}{}\n\\begin{code}\n\\def\\x#1{}\n\\end{code}\n",
      "\\newcommand{\\bi}{\\begin{itemize}}\\newcommand{\\ei}{\\end{itemize}}\\bi\\item x\\ei\n",
  };
  for (const char* text : texts) {
    TextFacts facts(text, 0);
    const document::TwoPassParse parsed =
        document::two_pass_parse(text, declarations::ResolvedDeclarations{}, {}, &facts);
    const document::TwoPassParse alone =
        document::two_pass_parse(text, declarations::ResolvedDeclarations{}, {});
    EXPECT_EQ(parsed.declarations, alone.declarations) << text;
    EXPECT_EQ(parsed.second_parse, alone.second_parse) << text;
    const tree::SyntaxNode root = parsed.output.syntax();
    EXPECT_TRUE(same_signatures(scan_signatures(root, facts), scan_signatures(root))) << text;
    // Taken once: a second scan with the facts scans afresh, with the index built or not.
    EXPECT_TRUE(same_signatures(scan_signatures(root, facts), scan_signatures(root))) << text;
  }
}

TEST(TextFacts, TheSecondParseDropsTheFirstTreesSignatures) {
  const std::string_view text = "\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\n"
                                "\\myverb{\\newcommand{\\bar}[2]{x}}\n";
  // The first tree sees \bar's definition; the second reads it as verbatim text.
  EXPECT_EQ(command_shape(testing::scan_text(text), "bar"), "req req");
  TextFacts facts(text, 0);
  const document::TwoPassParse parsed =
      document::two_pass_parse(text, declarations::ResolvedDeclarations{}, {}, &facts);
  ASSERT_TRUE(parsed.second_parse);
  EXPECT_EQ(command_shape(scan_signatures(parsed.output.syntax(), facts), "bar"), "-");
}

TEST(TextFacts, FactsOfAnotherTextArePassedOver) {
  const std::string_view text = "\\newcommand{\\foo}[1]{x}";
  const parser::ParseOutput out =
      parser::parse(text, declarations::ParseDeclarations{}, parser::ParseFlags{});
  TextFacts shorter("\\newcommand{\\foo}{x}", 0);
  TextFacts shifted(text, 3);
  EXPECT_EQ(command_shape(scan_signatures(out.syntax(), shorter), "foo"), "req");
  EXPECT_EQ(command_shape(scan_signatures(out.syntax(), shifted), "foo"), "req");
}

} // namespace
} // namespace quorvel::semantic::define
