// The comparison behind the content checks of bibliographies: what formatting may change
// (white space, order, quotes that become braces, case of types and field names) compares equal;
// a changed key, value, comment or piece of junk does not.
#include "bib/parse.hpp"
#include "bibtex/kept_content.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::formatter {
namespace {

std::vector<std::string> content(const char* text) {
  return kept_content(parse(text).syntax());
}

TEST(BibKeptContent, ComparesWhatFormattingMustKeep) {
  const struct {
    const char* before;
    const char* after;
    bool same;
  } cases[] = {
      // Allowed: white space, field and entry order, quotes to braces, case of names.
      {"@Article{k, Title = \"A  B\",\n year = 1999}",
       "@article{k,\n  year = 1999,\n  title = {A B}\n}", true},
      {"@misc{a, x = 1}\n@misc{b, x = 2}", "@misc{b, x = 2}\n\n@misc{a, x = 1}", true},
      {"@misc{a, x = 1}\n  junk text  \n", "@misc{a, x = 1}\n\njunk text\n", true},
      {"@misc{a, x = 1}\n   \n", "@misc{a, x = 1}\n", true},
      // Not allowed: keys, values, comments, junk, @string and @comment texts, concatenation order.
      {"@misc{a, x = 1}", "@misc{A, x = 1}", false},
      {"@misc{a, x = {A B}}", "@misc{a, x = {A{} B}}", false},
      {"@misc{a, x = \"a {b\"}", "@misc{a, x = {a {b}}", false},
      {"@misc{a, % note\n x = 1}", "@misc{a, x = 1}", false},
      {"@misc{a, x = 1}\nsee above\n", "@misc{a, x = 1}\n", false},
      {"@string{s = \"a\" # b}", "@string{s = b # \"a\"}", false},
      {"@comment{ keep  this }", "@comment{keep this}", false},
      {"@preamble{\"\\x\"}", "", false},
      // A vertical tab or a form feed is a character of the value, not a blank.
      {"@misc{a, x = {\vA}}", "@misc{a, x = {A}}", false},
      {"@misc{a, x = {A\fB}}", "@misc{a, x = {A B}}", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content(c.before) == content(c.after), c.same) << c.before << "\n---\n" << c.after;
  }
}

} // namespace
} // namespace quorvel::bib::formatter
