// `format` on `.bib` files end to end: write-back, `--check`, standard input named as a `.bib`
// file, the options and the configuration that the BibTeX formatter reads, and the characters of
// values and comments that are no blanks of the layout.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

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

const std::string kInput = "@Book{knuth,\n"
                           "  Title = \"The {\\TeX}book\",\n"
                           "  author={Donald E. Knuth}, year = 1984, % first edition\n"
                           "}\n"
                           "@misc{ab, title = {A}}\n";
const std::string kFormatted = "@misc{ab,\n"
                               "  title = {A}\n"
                               "}\n"
                               "\n"
                               "@book{knuth,\n"
                               "  author = {Donald E. Knuth},\n"
                               "  title  = {The {\\TeX}book},\n"
                               "  year   = 1984 % first edition\n"
                               "}\n";

TEST(FormatBib, WriteBackAlongsideLaTeX) {
  Sandbox tree;
  tree.write("doc/refs.bib", kInput);
  tree.write("doc/crlf.bib", "@misc{k,\r\n title = {T}}\r\n");
  tree.write("doc/broken.bib", "@misc{k, title = {T}\n");
  tree.write("doc/paper.tex", "Text.  \n");
  const RunResult r = run_quorvel({"format", "doc"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvel: cannot format doc/broken.bib: input contains 1 parser diagnostic(s); "
                   "formatter only supports parseable input\n"
                   "quorvel: doc/broken.bib:2:1: unterminated entry\n");
  EXPECT_EQ(read(tree.path("doc/refs.bib")), kFormatted);
  EXPECT_EQ(read(tree.path("doc/crlf.bib")), "@misc{k,\r\n  title = {T}\r\n}\r\n");
  EXPECT_EQ(read(tree.path("doc/broken.bib")), "@misc{k, title = {T}\n");
  EXPECT_EQ(read(tree.path("doc/paper.tex")), "Text.\n");

  // Formatted files are left alone: nothing to report and nothing to write.
  const RunResult again =
      run_quorvel({"format", "--check", "doc/refs.bib", "doc/crlf.bib"}, tree.in());
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
}

// An entry commented out line by line with `%` (as editors comment lines) is no entry: it is
// kept as written, and the entries around it are formatted and linted as usual.
TEST(FormatBib, CommentedOutEntriesAreKept) {
  Sandbox tree;
  const std::string commented = "%@article{old,\n"
                                "%  title = {Old},\n"
                                "%}\n";
  tree.write("refs.bib", "@misc{b, title = {B}, year = 2001}\n\n" + commented +
                             "\n@misc{a,title={A},year=2000}\n");
  const RunResult r = run_quorvel({"format", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read(tree.path("refs.bib")), "@misc{b,\n"
                                         "  title = {B},\n"
                                         "  year  = 2001\n"
                                         "}\n"
                                         "\n" +
                                             commented +
                                             "\n"
                                             "@misc{a,\n"
                                             "  title = {A},\n"
                                             "  year  = 2000\n"
                                             "}\n");
  const RunResult lint = run_quorvel({"lint", "--output", "concise", "refs.bib"}, tree.in());
  EXPECT_EQ(lint.status, 0) << lint.err;
  EXPECT_EQ(lint.err, "");
}

// Inside an entry a `%` is no comment to BibTeX but an error that skips the rest of the entry:
// it reads the fields before the first comment and no others. The fields are sorted only where
// the sort leaves the same fields before that comment; otherwise they keep their source order.
TEST(FormatBib, FieldsKeepTheirPlaceAroundComments) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      // A comment above the first field: BibTeX reads none, so `author` may not move up.
      {"@book{k,\n  % old: title = {S},\n  title = {T},\n  author = {A}\n}\n",
       "@book{k,\n  % old: title = {S},\n  title  = {T},\n  author = {A}\n}\n"},
      {"@book{k, % see also j\n  title = {T}, author = {A}}\n",
       "@book{k,\n  % see also j\n  title  = {T},\n  author = {A}\n}\n"},
      // A comment after the first field: BibTeX reads `title` alone.
      {"@book{k, title = {T}, % c\n  author = {A}}\n",
       "@book{k,\n  title  = {T}, % c\n  author = {A}\n}\n"},
      // After the last field: sorted, `title` would stand after the comment.
      {"@book{k, title = {T}, author = {A} % c\n}\n",
       "@book{k,\n  title  = {T},\n  author = {A} % c\n}\n"},
      // The same fields stand before the comment either way, or it follows all of them: sorted.
      {"@book{k, title = {T}, author = {A},\n  % c\n  year = 2000}\n",
       "@book{k,\n  author = {A},\n  title  = {T},\n  % c\n  year   = 2000\n}\n"},
      {"@book{k, title = {T}, author = {A},\n  % c\n}\n",
       "@book{k,\n  author = {A},\n  title  = {T}\n  % c\n}\n"},
  };
  Sandbox tree;
  for (const auto& c : cases)
    EXPECT_EQ(format_file(tree, c.input, "80"), c.output) << c.input;
}

// BibTeX wants a comma after the key and one between two fields; without the first comma, or
// with commas in a row, it stops reading the entry with an error (and takes a field name right
// after the opening brace for the key). Such an entry is kept as written, so that BibTeX makes
// of it what it made before; a missing key before the comma and a last comma are fine to it.
TEST(FormatBib, EntriesBibTeXReadsOtherwiseAreKept) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"@misc{k title = {X}, year = 2000}\n", "@misc{k title = {X}, year = 2000}\n"},
      {"@misc{k, title = {A},, note = {x}}\n", "@misc{k, title = {A},, note = {x}}\n"},
      {"@misc{k,, title = {A}}\n", "@misc{k,, title = {A}}\n"},
      {"@misc{k, title = {A},,}\n", "@misc{k, title = {A},,}\n"},
      {"@misc{title = {A}, note = {x}}\n", "@misc{title = {A}, note = {x}}\n"},
      {"@misc{, title = {A}}\n", "@misc{,\n  title = {A}\n}\n"},
      {"@misc{k, title = {A},}\n", "@misc{k,\n  title = {A}\n}\n"},
      {"@misc{k,}\n", "@misc{k}\n"},
  };
  Sandbox tree;
  for (const auto& c : cases)
    EXPECT_EQ(format_file(tree, c.input, "80"), c.output) << c.input;
}

// `@comment` with no delimiter after it is a comment to BibTeX up to the next `@`: formatted,
// not refused.
TEST(FormatBib, CommentWithoutDelimiter) {
  Sandbox tree;
  EXPECT_EQ(format_file(tree,
                        "@Comment  Written by hand\n@misc{b, title={B}}\n@misc{a, title={A}}\n",
                        "80"),
            "@Comment\n"
            "\n"
            "Written by hand\n"
            "\n"
            "@misc{a,\n"
            "  title = {A}\n"
            "}\n"
            "\n"
            "@misc{b,\n"
            "  title = {B}\n"
            "}\n");
}

TEST(FormatBib, CheckReportsTheDiff) {
  Sandbox tree;
  tree.write("refs.bib", "@misc{b}\n@misc{a}\n");
  const RunResult r = run_quorvel({"format", "--check", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Diff in refs.bib:1:\n"
                   "-@misc{b}\n"
                   " @misc{a}\n"
                   "+\n"
                   "+@misc{b}\n"
                   "1 of 1 file(s) would be reformatted\n");
  EXPECT_EQ(read(tree.path("refs.bib")), "@misc{b}\n@misc{a}\n");
}

TEST(FormatBib, StandardInputNamedAsBib) {
  Sandbox tree;
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = kInput;
  const RunResult r = run_quorvel({"format", "--stdin-filepath", "x.bib", "-"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kFormatted);
  EXPECT_EQ(r.err, "");
  // Unnamed standard input is LaTeX: the entries are text, not a bibliography.
  const RunResult latex = run_quorvel({"format", "-"}, options);
  EXPECT_EQ(latex.status, 0);
  EXPECT_NE(latex.out, kFormatted);
}

TEST(FormatBib, WidthsFromTheCommandLineAndTheConfiguration) {
  Sandbox tree;
  const std::string input =
      "@misc{k, title = {one two three four five six seven eight nine ten}, note = {N}}\n";
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = input;
  const RunResult narrow = run_quorvel(
      {"format", "--stdin-filepath", "x.bib", "--line-width", "30", "--indent-width", "4"},
      options);
  EXPECT_EQ(narrow.status, 0);
  EXPECT_EQ(narrow.out, "@misc{k,\n"
                        "    title = {one two three\n"
                        "             four five six\n"
                        "             seven eight nine\n"
                        "             ten},\n"
                        "    note  = {N}\n"
                        "}\n");
  tree.write("quorvel.toml", "[format]\nline-width = 30\nline-ending = \"crlf\"\n");
  const RunResult configured = run_quorvel({"format", "--stdin-filepath", "x.bib"}, options);
  EXPECT_EQ(configured.status, 0);
  EXPECT_EQ(configured.out, "@misc{k,\r\n"
                            "  title = {one two three four\r\n"
                            "           five six seven\r\n"
                            "           eight nine ten},\r\n"
                            "  note  = {N}\r\n"
                            "}\r\n");
}

// A refilled BibTeX value (a title, a note, a name list) loses the blanks at its edges and between
// its words, and only those: spaces, tabs and line breaks. A vertical tab, a form feed, a no-break
// space or an ideographic space is a character of the value that TeX reads like any other, so
// `format` keeps it where it stands, inside braces or quotes, at any line width.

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
            "@misc{k,\n  year  = 2000, % seen\f\v\n  % about the title\v\n  title = {T}\n}\n");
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
