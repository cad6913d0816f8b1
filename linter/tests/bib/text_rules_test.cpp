// title-capitalization and encoding-hints.
#include "bib_lint_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter {
namespace {

using testing::findings_of;
using testing::lint_described;
using Strings = std::vector<std::string>;

// The texts of the runs that title-capitalization flags.
Strings flagged(const std::string& text) {
  Strings out;
  for (const Finding& finding : findings_of(text, "title-capitalization"))
    out.push_back(text.substr(finding.start, finding.end - finding.start));
  return out;
}

TEST(BibTitleCapitalization, Runs) {
  const struct {
    std::string field;
    Strings expected;
  } cases[] = {
      {"title = {Molecular structure of DNA}", {"DNA"}},
      {"Title = {A {DNA} study}", {}},
      {"title = \"The iPhone\"", {"P"}},
      {"title = {aB CD}", {"B", "CD"}},
      {"title = foo # {NASA}", {"NASA"}},
      {"note = {NASA}", {}},
      {"title = {Title Case, LaTeX, McTavrin, U.S.A. and A}", {}},
      {"title = {COVID19 and OK}", {"COVID", "OK"}},
      {"booktitle = {{\\TeX} in NLP}", {"NLP"}},
      // After a stray closing brace the rest is protected until a `{` balances it.
      {"title = {a} AB {c} DE}", {}},
      {"title = {A b} # {x {Y} ZZ}", {"ZZ"}},
      // A letter beyond ASCII counts as a letter before a capital.
      {"title = {éB}", {"B"}},
      {"origtitle = {DNA}", {}},
      // Capitals in a command's name: the braces go around the whole command, which a
      // lower-casing style would otherwise turn into an undefined one.
      {"title = {The \\KOMAScript\\ book}", {"\\KOMAScript"}},
      {"title = {Using \\fooBAR and \\LaTeX}", {"\\fooBAR"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flagged("@foo{k, " + c.field + "}"), c.expected) << c.field;
  }
}

TEST(BibTitleCapitalization, Message) {
  EXPECT_EQ(lint_described("@foo{k, Title = {DNA}}", "title-capitalization"),
            Strings{"title-capitalization `DNA`: unprotected capitals `DNA` in `title`; wrap in "
                    "braces (`{DNA}`) to keep case under title-lowercasing styles"});
}

TEST(BibTitleCapitalization, ACommandIsWrappedWhole) {
  EXPECT_EQ(lint_described("@foo{k, title = {\\KOMAScript}}", "title-capitalization"),
            Strings{"title-capitalization `\\KOMAScript`: unprotected capitals `\\KOMAScript` in "
                    "`title`; wrap in braces (`{\\KOMAScript}`) to keep case under "
                    "title-lowercasing styles"});
}

TEST(BibEncodingHints, Runs) {
  EXPECT_EQ(lint_described("@foo{k, author = {Bücher and Niño}}", "encoding-hints"),
            (Strings{"encoding-hints `ü`: non-ASCII text `ü`; ensure the file is UTF-8 and the "
                     "document loads an input encoding (inputenc/fontspec), or use a LaTeX escape",
                     "encoding-hints `ñ`: non-ASCII text `ñ`; ensure the file is UTF-8 and the "
                     "document loads an input encoding (inputenc/fontspec), or use a LaTeX "
                     "escape"}));
  const std::vector<Finding> runs =
      findings_of("@foo{k, title = {日本語 テキスト}}", "encoding-hints");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].severity, ::quorvel::linter::Severity::Hint);
  EXPECT_TRUE(findings_of("@foo{k, title = {plain ASCII}} % é", "encoding-hints").empty());
  // Keys and field names are not values.
  EXPECT_TRUE(findings_of("@foo{clé, título = {x}}", "encoding-hints").empty());
}

} // namespace
} // namespace quorvel::bib::linter
