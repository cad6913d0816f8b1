// A chapter formatted or linted on its own knows the environments that the document including
// it (directly or through a part, by `\input` and its kin or by a command of the project's own
// that includes files) defines: a code listing whose environment the main file's preamble (or a
// file or package that preamble loads) defines as verbatim keeps every byte of its body.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

// Already formatted, except that the listings' bodies would be laid out as prose if their
// environments were not known to be verbatim. The second listing reads as unbalanced LaTeX.
const std::string kChapter = "\\section{One}\n"
                             "\n"
                             "\\begin{code}\n"
                             "   x   =  1\n"
                             "      y ... \"quoted\"\n"
                             "\\end{code}\n"
                             "\n"
                             "\\begin{code}\n"
                             "if (x) {\n"
                             "\\end{code}\n";

struct Layout {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;
  std::string chapter; // path of the chapter in the sandbox
};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = {
      {"the main file's preamble defines the environment",
       {{"main.tex", "\\documentclass{article}\n\\usepackage{fancyvrb}\n"
                     "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{document}\n"
                     "\\include{chapters/one}\n\\end{document}\n"}},
       "chapters/one.tex"},
      {"a file that the preamble inputs defines it",
       {{"main.tex", "\\documentclass{article}\n\\input{setup/macros}\n\\begin{document}\n"
                     "\\input{one}\n\\end{document}\n"},
        {"setup/macros.tex", "\\newenvironment{code}{\\verbatim}{\\endverbatim}\n"}},
       "one.tex"},
      {"a package beside the main file defines it",
       {{"thesis/main.tex", "\\documentclass{report}\n\\usepackage{mystyle}\n"
                            "\\begin{document}\n\\input{parts/a/one}\n\\end{document}\n"},
        {"thesis/mystyle.sty", "\\ProvidesPackage{mystyle}\n\\RequirePackage{listings}\n"
                               "\\lstnewenvironment{code}{}{}\n"}},
       "thesis/parts/a/one.tex"},
      // A part file, no document of its own, includes the chapter; the main file includes the
      // part. The part's paths are read from the main file's directory, as TeX reads them.
      {"the document includes a part that includes the chapter",
       {{"main.tex", "\\documentclass{book}\n\\usepackage{fancyvrb}\n"
                     "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{document}\n"
                     "\\include{part1}\n\\end{document}\n"},
        {"part1.tex", "\\part{First}\n\\input{chapters/one}\n"}},
       "chapters/one.tex"},
      {"the part lies in a directory of its own",
       {{"book/main.tex", "\\documentclass{book}\n\\usepackage{listings}\n"
                          "\\lstnewenvironment{code}{}{}\n\\begin{document}\n"
                          "\\include{parts/first}\n\\end{document}\n"},
        {"book/parts/first.tex", "\\part{First}\n\\input{chapters/one}\n"}},
       "book/chapters/one.tex"},
      // Chapters included through a command of the project's own, named by the chapter and a
      // macro whose value is only known when TeX runs (the language): the class beside the main
      // file defines both the command and the listing environment; a part uses the command.
      {"a class beside the document defines a command that includes the chapters",
       {{"guide-en.tex", "\\documentclass[english]{guide}\n\\begin{document}\n"
                         "\\input{guide-body.tex}\n\\end{document}\n"},
        {"guide-de.tex", "\\documentclass[ngerman]{guide}\n\\begin{document}\n"
                         "\\input{guide-body.tex}\n\\end{document}\n"},
        {"guide.cls", "\\ProvidesClass{guide}\n\\LoadClass{book}\n"
                      "\\RequirePackage{listings}\n"
                      "\\AtBeginDocument{\\newcommand*{\\shortlang}{en}}\n"
                      "\\newcommand*{\\linclude}[1]{\\include{#1-\\shortlang}}\n"
                      "\\lstnewenvironment{code}[1][]{}{}\n"},
        {"guide-body.tex", "\\linclude{preface}\n\\part{Basics}\n\\linclude{one}\n"}},
       "one-en.tex"},
      {"the document's preamble defines the command with \\def and uses it",
       {{"main.tex", "\\documentclass{book}\n\\usepackage{listings}\n"
                     "\\lstnewenvironment{code}{}{}\n"
                     "\\def\\chapterfile#1{\\include{chapters/#1}}\n\\begin{document}\n"
                     "\\chapterfile{one}\n\\end{document}\n"}},
       "chapters/one.tex"},
      {"a package defines an xparse command whose macro names a directory",
       {{"main.tex", "\\documentclass{book}\n\\usepackage{mystyle}\n\\begin{document}\n"
                     "\\langchapter{one}\n\\end{document}\n"},
        {"mystyle.sty", "\\ProvidesPackage{mystyle}\n\\RequirePackage{fancyvrb}\n"
                        "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n"
                        "\\NewDocumentCommand\\langchapter{m}{\\input{text/\\lang/#1}}\n"}},
       "text/en/one.tex"},
  };
  return all;
}

TEST(IncludedChapterDefinitions, ListingsOfAChapterKeepTheirBodies) {
  for (const Layout& layout : layouts()) {
    SCOPED_TRACE(layout.what);
    Sandbox tree;
    for (const auto& [path, text] : layout.files)
      tree.write(path, text);
    tree.write(layout.chapter, kChapter);

    const RunResult check = run_quorvel({"format", "--check", layout.chapter}, tree.in());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.err, "");

    // From the chapter's own directory, and over the whole tree.
    const std::size_t slash = layout.chapter.rfind('/');
    const std::string name =
        slash == std::string::npos ? layout.chapter : layout.chapter.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? "" : layout.chapter.substr(0, slash);
    const RunResult beside = run_quorvel({"format", name}, tree.in(dir));
    EXPECT_EQ(beside.status, 0) << beside.err;
    const RunResult all = run_quorvel({"format", "."}, tree.in());
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(read_file(tree.path(layout.chapter)), kChapter);

    // The linter reads the listings as code too: no typography findings inside them.
    const RunResult lint = run_quorvel({"lint", layout.chapter}, tree.in());
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
    EXPECT_EQ(lint.out, "");
  }
}

// Each chapter of a run over a directory finds the part that includes it, whichever chapter's
// search read the parts first.
TEST(IncludedChapterDefinitions, EveryChapterOfARunFindsItsPart) {
  Sandbox tree;
  tree.write("main.tex", "\\documentclass{book}\n\\usepackage{fancyvrb}\n"
                         "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{document}\n"
                         "\\include{part1}\n\\include{part2}\n\\end{document}\n");
  tree.write("part1.tex", "\\part{First}\n\\input{chapters/alpha}\n");
  tree.write("part2.tex", "\\part{Second}\n\\input{chapters/beta}\n");
  tree.write("chapters/alpha.tex", kChapter);
  tree.write("chapters/beta.tex", kChapter);
  for (const std::vector<std::string>& order :
       {std::vector<std::string>{"alpha.tex", "beta.tex"}, {"beta.tex", "alpha.tex"}}) {
    const RunResult run = run_quorvel({"format", order[0], order[1]}, tree.in("chapters"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(tree.path("chapters/alpha.tex")), kChapter) << order[0];
    EXPECT_EQ(read_file(tree.path("chapters/beta.tex")), kChapter) << order[0];
  }
}

// A command whose body does more than include a file, or is no include at all, includes no
// chapter: the chapter's `code` stays an environment nobody defines, whose body is text.
TEST(IncludedChapterDefinitions, ACommandThatIsNoIncludeLendsNothing) {
  for (const char* body : {"\\textbf{#1-\\shortlang}", "\\chapter{#1}\\include{#1-\\shortlang}",
                           "\\include{#1-\\shortlang}\\clearpage"}) {
    SCOPED_TRACE(body);
    Sandbox tree;
    tree.write("guide-en.tex", "\\documentclass{guide}\n\\begin{document}\n"
                               "\\input{guide-body}\n\\end{document}\n");
    tree.write("guide.cls", std::string("\\ProvidesClass{guide}\n\\LoadClass{book}\n"
                                        "\\RequirePackage{listings}\n"
                                        "\\lstnewenvironment{code}{}{}\n"
                                        "\\newcommand*{\\linclude}[1]{") +
                                body + "}\n");
    tree.write("guide-body.tex", "\\linclude{one}\n");
    tree.write("one-en.tex", "\\begin{code}\n   x   =  1\n\\end{code}\n");
    const RunResult run = run_quorvel({"format", "one-en.tex"}, tree.in());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(tree.path("one-en.tex")), "\\begin{code}\n  x = 1\n\\end{code}\n");
  }
}

// A guide's chapter shows whole documents in its listings: their class and `document`
// environment do not make the chapter a document of its own.
TEST(IncludedChapterDefinitions, AListingThatShowsADocumentLeavesTheChapterAChapter) {
  Sandbox tree;
  tree.write("main.tex", "\\documentclass{article}\n\\usepackage{listings}\n"
                         "\\lstnewenvironment{code}{}{}\n\\begin{document}\n"
                         "\\include{one}\n\\end{document}\n");
  const std::string chapter = "A document:\n"
                              "\\begin{code}\n"
                              "  \\documentclass[a4paper]{report}\n"
                              "  \\begin{document}\n"
                              "     x   =  1\n"
                              "  \\end{document}\n"
                              "\\end{code}\n";
  tree.write("one.tex", chapter);
  const RunResult run = run_quorvel({"format", "one.tex"}, tree.in());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(tree.path("one.tex")), chapter);
}

TEST(IncludedChapterDefinitions, ASubfilesDocumentReadsItsMainFile) {
  Sandbox tree;
  tree.write("main.tex", "\\documentclass{article}\n\\usepackage{subfiles,fancyvrb}\n"
                         "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{document}\n"
                         "\\subfile{chapters/one}\n\\end{document}\n");
  const std::string sub = "\\documentclass[../main.tex]{subfiles}\n\\begin{document}\n" + kChapter +
                          "\\end{document}\n";
  tree.write("chapters/one.tex", sub);
  const RunResult run = run_quorvel({"format", "one.tex"}, tree.in("chapters"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(tree.path("chapters/one.tex")), sub);
}

TEST(IncludedChapterDefinitions, OnlyDocumentsThatIncludeTheFileLendItDefinitions) {
  Sandbox tree;
  // This document defines `code` as verbatim but includes another chapter; the chapter's
  // `code` stays an environment nobody defines, whose body is text.
  tree.write("main.tex", "\\documentclass{article}\n\\usepackage{fancyvrb}\n"
                         "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{document}\n"
                         "\\include{two}\n\\end{document}\n");
  tree.write("one.tex", "\\begin{code}\n   x   =  1\n\\end{code}\n");
  const RunResult run = run_quorvel({"format", "one.tex"}, tree.in());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(tree.path("one.tex")), "\\begin{code}\n  x = 1\n\\end{code}\n");

  // Nor does a document above the top of the project (the directory holding `.git`).
  Sandbox nested;
  nested.write("main.tex", "\\documentclass{article}\n\\usepackage{fancyvrb}\n"
                           "\\DefineVerbatimEnvironment{code}{Verbatim}{}\n\\begin{document}\n"
                           "\\include{repo/one}\n\\end{document}\n");
  nested.mkdir("repo/.git");
  nested.write("repo/one.tex", "\\begin{code}\n   x   =  1\n\\end{code}\n");
  const RunResult above = run_quorvel({"format", "one.tex"}, nested.in("repo"));
  EXPECT_EQ(above.status, 0) << above.err;
  EXPECT_EQ(read_file(nested.path("repo/one.tex")), "\\begin{code}\n  x = 1\n\\end{code}\n");
}

} // namespace
} // namespace quorvel::testing
