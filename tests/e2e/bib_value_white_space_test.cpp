// A refilled BibTeX value (a title, a note, a name list) loses the blanks at its edges and between
// its words, and only those: spaces, tabs and line breaks. A vertical tab, a form feed, a no-break
// space or an ideographic space is a character of the value that TeX reads like any other, so
// `format` keeps it where it stands, inside braces or quotes, at any line width.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

// The file formatted in place with the line width given; a second run must find it formatted.
std::string format_file(const Sandbox& tree, const std::string& text, const char* width) {
  tree.write("refs.bib", text);
  const RunResult r = run_quorvel({"format", "--line-width", width, "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 0) << text << "\n" << r.err;
  EXPECT_EQ(r.err, "") << text;
  const std::string once = read_file(tree.path("refs.bib"));
  const RunResult again =
      run_quorvel({"format", "--check", "--line-width", width, "refs.bib"}, tree.in());
  EXPECT_EQ(again.status, 0) << "a second run changes the output of " << text << "\n" << once;
  return once;
}

TEST(BibValueWhiteSpace, OtherWhiteSpaceInAValueIsKept) {
  const std::string nbsp = "\xc2\xa0";
  const std::string ideographic = "\xe3\x80\x80";
  const struct {
    std::string field; // as written in the source
    std::string line;  // the field's line in the output
  } cases[] = {
      {"title = {\vA\v}", "title = {\vA\v}"},
      {"title = \"\vA\v\"", "title = {\vA\v}"},
      {"title = {A\vB  C}", "title = {A\vB C}"},
      {"title = {\fA\f}", "title = {\fA\f}"},
      {"note = { \v A \v }", "note = {\v A \v}"},
      {"author = {\vA and B\v}", "author = {\vA and B\v}"},
      {"author = {A\vand B}", "author = {A\vand B}"}, // no name ends at `\vand`
      {"title = {" + nbsp + "A" + nbsp + "}", "title = {" + nbsp + "A" + nbsp + "}"},
      {"title = \"" + nbsp + "A" + nbsp + "\"", "title = {" + nbsp + "A" + nbsp + "}"},
      {"title = {" + ideographic + "A" + ideographic + "}",
       "title = {" + ideographic + "A" + ideographic + "}"},
      {"title = \"" + ideographic + "A " + ideographic + "\"",
       "title = {" + ideographic + "A " + ideographic + "}"},
      // Spaces, tabs and line breaks are still blanks of the layout.
      {"title = { A \t\n B }", "title = {A B}"},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    EXPECT_EQ(format_file(tree, "@misc{k, " + c.field + "}\n", "80"),
              "@misc{k,\n  " + c.line + "\n}\n")
        << c.field;
  }
}

// The same holds for the `%` comments that travel with the fields: only the blanks that end their
// line go.
TEST(BibValueWhiteSpace, OtherWhiteSpaceEndingACommentIsKept) {
  Sandbox tree;
  EXPECT_EQ(format_file(tree,
                        "@misc{k, year = 2000, % seen\f\v \n"
                        "  % about the title\v\n  title = {T}\n}\n",
                        "80"),
            "@misc{k,\n  % about the title\v\n  title = {T},\n  year  = 2000 % seen\f\v\n}\n");
}

// A vertical tab where a narrow width breaks the value stays at the end of its line or the start
// of the next.
TEST(BibValueWhiteSpace, KeptWhereTheValueBreaks) {
  Sandbox tree;
  EXPECT_EQ(format_file(tree, "@misc{k, title = {aaaa\v bbbb \vcccc}}\n", "16"),
            "@misc{k,\n  title = {aaaa\v\n           bbbb\n           \vcccc}\n}\n");
}

} // namespace
} // namespace quorvel::testing
