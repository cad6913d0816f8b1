// `quorvel lint` on `.bib` files end to end: files, directories, standard input, every output
// format, `--fix`, the rule selection and `--explain`.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using Args = std::vector<std::string>;

// One retired directive (fixable), an empty field it hides, a duplicate field (fixable) and an
// undefined macro (report only).
const std::string kRefs = "@comment{quorvel-ignore empty-field}\n"
                          "@misc{k,\n"
                          "  title = {Draft},\n"
                          "  note  = {},\n"
                          "  year = 2020,\n"
                          "  year = 2020,\n"
                          "  publisher = acm\n"
                          "}\n";

const std::string kRefsFixed = "@comment{quorvel-lint skip empty-field}\n"
                               "@misc{k,\n"
                               "  title = {Draft},\n"
                               "  note  = {},\n"
                               "  year = 2020,\n"
                               "  publisher = acm\n"
                               "}\n";

std::string concise(std::string_view path) {
  // `std::string_view` has no `+` with a string literal, so the path is copied into a string
  // first.
  const std::string p(path);
  return p +
         ":1:10: warning [deprecated-suppression-syntax] retired suppression syntax; use "
         "`@comment{quorvel-lint skip …}` instead\n" +
         p + ":6:3: warning [duplicate-field] duplicate field `year` on `misc` entry\n" + p +
         ":7:15: warning [undefined-string] `@string` macro `acm` is used but never defined\n";
}

RunOptions with_stdin(const Sandbox& tree, std::string text) {
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = std::move(text);
  return options;
}

TEST(LintBib, FilesDirectoriesAndStandardInput) {
  Sandbox tree;
  tree.write("refs/main.bib", kRefs);
  // Neither this entry nor `a.tex` has a finding, so linting the whole directory must print the
  // same as linting `main.bib` alone.
  tree.write("refs/clean.bib", "@misc{c, title = {Clean}, year = 2001}\n");
  tree.write("refs/a.tex", "\\section{A}\nText.\n");
  const struct {
    Args args;
    bool from_stdin;
    std::string err;
  } cases[] = {
      {{"lint", "--output", "concise", "refs/main.bib"}, false, concise("refs/main.bib")},
      {{"lint", "--output", "concise", "refs"}, false, concise("refs/main.bib")},
      {{"lint", "--output", "concise", "--stdin-filepath", "x.BIB", "-"}, true, concise("<stdin>")},
  };
  for (const auto& c : cases) {
    // With standard input, the name in `--stdin-filepath` only selects the BibTeX linter, its
    // extension matching in upper case too; the findings still carry `<stdin>` as their path.
    const RunResult r = run_quorvel(c.args, c.from_stdin ? with_stdin(tree, kRefs) : tree.in());
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err) << c.args.back();
  }
  // One run may mix both kinds of file, each going to its own linter.
  const RunResult clean = run_quorvel({"lint", "refs/clean.bib", "refs/a.tex"}, tree.in());
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
}

TEST(LintBib, PrettyAndJson) {
  Sandbox tree;
  tree.write("refs.bib", kRefs);
  RunResult r = run_quorvel({"lint", "--select", "duplicate-field", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 1);
  // The excerpt shows one line on either side of the finding, and the carets cover just the four
  // letters of the second `year`. Each finding ends with a blank line.
  EXPECT_EQ(r.err, "warning: duplicate-field\n"
                   " --> refs.bib:6:3\n"
                   "  |\n"
                   "5 |   year = 2020,\n"
                   "6 |   year = 2020,\n"
                   "  |   ^^^^ duplicate field `year` on `misc` entry\n"
                   "7 |   publisher = acm\n"
                   "  |\n"
                   "\n");

  // JSON goes to standard output, unlike the other two formats, so `r.out` is parsed here.
  r = run_quorvel({"lint", "--output", "json", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 1);
  const nlohmann::json findings = nlohmann::json::parse(r.out);
  // Indexing a constant JSON array past its end is undefined, so the size is asserted before the
  // elements are read.
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[1]["rule"], "duplicate-field");
  EXPECT_EQ(findings[1]["path"], "refs.bib");
  EXPECT_EQ(findings[1]["fix"]["description"], "remove duplicate field `year`");
  // An edit with empty content is a deletion.
  EXPECT_EQ(findings[1]["fix"]["edits"][0]["content"], "");
  // The undefined macro is the last finding by position and has no fix to offer.
  EXPECT_FALSE(findings[2].contains("fix"));
}

TEST(LintBib, FixRewritesTheFileToAFixedPoint) {
  Sandbox tree;
  tree.write("refs.bib", kRefs);
  RunResult r = run_quorvel({"lint", "--fix", "--output", "concise", "."}, tree.in());
  // The macro finding remains after the fixes, which keeps the status at 1; the next run ignores
  // that rule and ends with 0.
  EXPECT_EQ(r.status, 1);
  // What remains is reported at its place in the rewritten text: `acm` was at 7:15 and is now at
  // 6:15, since a line above it was removed. The `./` comes from the `.` given as input.
  EXPECT_EQ(r.err, "./refs.bib: 2 fixes applied\n"
                   "./refs.bib:6:15: warning [undefined-string] `@string` macro `acm` is used "
                   "but never defined\n");
  EXPECT_EQ(read_file(tree.path("refs.bib")), kRefsFixed);

  // A second run finds nothing more to fix: no line about applied fixes, and the file keeps its
  // contents.
  r = run_quorvel({"lint", "--fix", "--ignore", "undefined-string", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(tree.path("refs.bib")), kRefsFixed);

  // Standard input is reported, never fixed.
  r = run_quorvel({"lint", "--fix", "--output", "concise", "--stdin-filepath", "x.bib", "-"},
                  with_stdin(tree, kRefs));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // All three findings appear, fixable ones included, at the positions of the text as it was read.
  EXPECT_EQ(r.err, concise("<stdin>"));
}

TEST(LintBib, FixesFollowTheSelection) {
  Sandbox tree;
  tree.write("refs.bib", kRefs);
  const RunResult r =
      run_quorvel({"lint", "--fix", "--select", "duplicate-field", "refs.bib"}, tree.in());
  // The only selected finding was fixed, so nothing is left to report. The retired directive could
  // be fixed as well, but its rule is not selected and it stays as written.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "refs.bib: 1 fix applied\n");
  std::string expected = kRefs;
  // The line is 15 bytes long: two spaces, the 12 characters of `year = 2020,` and the line break.
  // `find` returns the first of two identical neighbouring lines, and removing either gives the
  // same text.
  expected.erase(expected.find("  year = 2020,\n"), 15);
  EXPECT_EQ(read_file(tree.path("refs.bib")), expected);
}

TEST(LintBib, ParseErrorsAndControlCharacters) {
  // The literal below is split after `\x85` because a hex escape takes every hex digit that
  // follows, and the `b` would become part of it.
  Sandbox tree;
  // A C1 control character (NEL) in a value is echoed escaped.
  tree.write("refs.bib", "@foo{k, note = {a\xC2\x85"
                         "b}}\n@foo{j, note = {x}\n");
  const RunResult r = run_quorvel({"lint", "--output", "concise", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 1);
  // The 17 characters up to and including the `a` put the control character at column 18. It is
  // two bytes in the file, but the message names its code point, U+0085.
  EXPECT_NE(r.err.find("refs.bib:1:18: hint [encoding-hints] non-ASCII text `\\u{85}`;"),
            std::string::npos)
      << r.err;
  // The second entry never closes its outer brace, which gives the parse error.
  EXPECT_NE(r.err.find("error [parse]"), std::string::npos) << r.err;
  // The raw byte must not appear anywhere in the output, the parse error included.
  EXPECT_EQ(r.err.find('\x85'), std::string::npos);
}

// An entry with `crossref` (or biblatex's `xdata`) takes the fields it lacks from the entry it
// names, as BibTeX does without a warning: none of them is reported missing. The entry it names,
// and an entry without such a field, are checked as usual.
TEST(LintBib, CrossReferencedFieldsAreNotMissing) {
  Sandbox tree;
  tree.write("refs.bib", "@incollection{part,\n"
                         "  crossref = {whole},\n"
                         "  author   = {A. Author},\n"
                         "  title    = {Part},\n"
                         "}\n"
                         "@inproceedings{talk, XData = {conf}, author = {B}, title = {T}}\n"
                         "@incollection{alone, author = {C}, title = {T}, year = 2000}\n"
                         "@book{whole,\n"
                         "  editor    = {E. Editor},\n"
                         "  title     = {Whole},\n"
                         "  booktitle = {Whole},\n"
                         "  year      = 1977\n"
                         "}\n");
  // With one rule selected, the expected text below can list the complete output.
  const RunResult r = run_quorvel(
      {"lint", "--output", "concise", "--select", "missing-required-field", "refs.bib"}, tree.in());
  EXPECT_EQ(r.status, 1);
  // `part` and `talk` are absent although both lack a `year`; the `XData` spelling shows that the
  // field name matches in any case. `alone` has no reference and is reported once for each missing
  // field, both times at its key. `whole` gets no exemption for being referred to.
  EXPECT_EQ(r.err, "refs.bib:7:15: warning [missing-required-field] entry `incollection` is "
                   "missing required field `editor`\n"
                   "refs.bib:7:15: warning [missing-required-field] entry `incollection` is "
                   "missing required field `booktitle`\n"
                   "refs.bib:8:7: warning [missing-required-field] entry `book` is missing "
                   "required field `author`\n");
}

TEST(LintBib, Explain) {
  Sandbox tree;
  RunResult r = run_quorvel({"lint", "--explain", "duplicate-key"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // `rfind` from position 0 tests that the output starts with this text.
  EXPECT_EQ(r.out.rfind("## `duplicate-key`\n\nFlag a cite key defined by more than one entry", 0),
            0u);
  EXPECT_NE(r.out.find("```bib\n@misc{smith2020, title = {Draft}}\n"), std::string::npos);
  EXPECT_NE(r.out.find(" --> references.bib:2:7\n"), std::string::npos);
  EXPECT_NE(r.out.find("cite key `smith2020` is defined more than once"), std::string::npos);

  // An id that both linters have is documented by the LaTeX rule.
  r = run_quorvel({"lint", "--explain", "inert-suppression"}, tree.in());
  EXPECT_EQ(r.status, 0);
  // The language of the example block tells which linter's rule was printed.
  EXPECT_NE(r.out.find("```tex\n"), std::string::npos);
}

} // namespace
} // namespace quorvel::testing
