// `quorvel lint DIR` over a real multi-file project, checked against what LaTeX itself reports:
// the fixture is compiled with the installation's pdflatex and bibtex in a temporary directory,
// and the undefined references, multiply-defined labels, undefined citations and unknown
// package options of LaTeX's log must be exactly the project findings of the linter.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"
#include "project/auxfile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

// (rule, name) pairs; LaTeX's warnings are named after the rule that reports the same thing.
using Reports = std::set<std::pair<std::string, std::string>>;

// Fills the sandbox root with the contents of the fixture directory, so paths such as
// `thesis/main.tex` hold from there. The tests edit this copy and leave the source fixture as it
// is.
void copy_fixture(const Sandbox& tree) {
  fs::copy(fs::path(QUORVEL_FIXTURES_DIR) / "project", tree.root(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Sets the working directory to `dir` and puts `bibdir` first in the bibliography search path. The
// trailing colon leaves an empty element, which TeX's path search replaces with its default path.
// LaTeX and the linter both run with this setting, so they search the same places.
RunOptions with_bibinputs(const Sandbox& tree, const std::string& dir) {
  RunOptions options = tree.in(dir);
  options.env["BIBINPUTS"] = tree.path("bibdir").string() + ":";
  return options;
}

// Runs LaTeX as a user does (latex, bibtex, latex, latex) and reads the log's complaints.
Reports latex_reports(const Sandbox& tree) {
  const RunOptions options = with_bibinputs(tree, "thesis");
  // In nonstop mode an error, such as the one for an unknown package option, goes to the log and
  // the run carries on without waiting for input. This first run writes the `.aux` file that
  // bibtex reads. The later two take in the bibliography and settle labels and citations. Each run
  // rewrites `main.log`, so the log read below holds the last run's complaints.
  run_program("pdflatex", {"-interaction=nonstopmode", "main"}, options);
  run_program("bibtex", {"main"}, options);
  run_program("pdflatex", {"-interaction=nonstopmode", "main"}, options);
  run_program("pdflatex", {"-interaction=nonstopmode", "main"}, options);
  const std::string log = read_file(tree.path("thesis/main.log"));
  Reports reports;
  // The first group of each pattern is the quoted name. "Reference `sec:missing' on page 3
  // undefined" becomes {undefined-ref, sec:missing}. The page is left out, so a name reported on
  // several pages is one entry in the set.
  const std::pair<std::regex, std::string> patterns[] = {
      {std::regex("Reference `([^']*)' on page [0-9]+ undefined"), "undefined-ref"},
      {std::regex("Label `([^']*)' multiply defined"), "duplicate-label"},
      {std::regex("Citation `([^']*)' on page [0-9]+ undefined"), "undefined-citation"},
      {std::regex("Unknown option `([^']*)' for package"), "unknown-option"},
  };
  for (const auto& [pattern, rule] : patterns) {
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern);
         it != std::sregex_iterator(); ++it) {
      reports.insert({rule, (*it)[1].str()});
    }
  }
  return reports;
}

// Reduces the linter's JSON findings to the same pairs that latex_reports gives. Output that is
// not JSON makes the parse throw, which fails the test.
Reports quorvel_reports(const Sandbox& tree) {
  const RunResult r = run_quorvel({"lint", "--output", "json", "thesis"}, with_bibinputs(tree, ""));
  Reports reports;
  // The search takes the first backquoted text of a message. From "unknown option `final` for
  // package `mypkg`" it gets `final`, the option and not the package.
  const std::regex name("`([^`]*)`");
  for (const auto& finding : nlohmann::json::parse(r.out)) {
    const std::string rule = finding["rule"];
    // Findings of other rules have no pattern in latex_reports and would make the two sets differ.
    if (rule != "undefined-ref" && rule != "duplicate-label" && rule != "undefined-citation" &&
        rule != "unknown-option") {
      continue;
    }
    const std::string message = finding["message"];
    std::smatch match;
    if (std::regex_search(message, match, name)) reports.insert({rule, match[1].str()});
  }
  return reports;
}

void append(const Sandbox& tree, const std::string& relative, const std::string& text) {
  std::ofstream(tree.path(relative), std::ios::app) << text;
}

// Changes the first occurrence of `from`. When the text does not hold it, find gives npos and
// std::string::replace throws, so an edit that no longer matches the fixture fails the test.
void replace(const Sandbox& tree, const std::string& relative, const std::string& from,
             const std::string& to) {
  std::string text = read_file(tree.path(relative));
  text.replace(text.find(from), from.size(), to);
  std::ofstream(tree.path(relative), std::ios::trunc) << text;
}

// `command -v` is built into the shell, hence the call through sh. The `&&` gives status 0 only
// when both programs are found.
bool have_latex() {
  return run_program("sh", {"-c", "command -v pdflatex && command -v bibtex"}).status == 0;
}

TEST(ProjectLint, AgreesWithLatexOnARealProject) {
  if (!have_latex()) GTEST_SKIP() << "pdflatex and bibtex are not installed";
  Sandbox tree;
  copy_fixture(tree);
  // The linter goes first, before this test has compiled anything in the tree. Its last run below
  // comes after LaTeX has left its files there.
  EXPECT_EQ(quorvel_reports(tree), Reports{});
  EXPECT_EQ(latex_reports(tree), Reports{});
  // The `.aux` files of that compile give the numbers LaTeX printed.
  const auto aux = project::auxfile::read_project_aux(
      {tree.path("thesis/main.tex").string(), tree.path("thesis/chapters/method.tex").string()},
      tree.path("thesis").string(), std::nullopt);
  ASSERT_TRUE(aux);
  const std::map<std::string, std::string, std::less<>> numbers{{"eq:energy", "1"},
                                                                {"sec:appendix", "4"},
                                                                {"sec:intro", "1"},
                                                                {"sec:method", "2"},
                                                                {"sec:results", "3"}};
  // The whole map is compared, so an extra label fails as well as a wrong number.
  EXPECT_EQ(aux->label_numbers, numbers);
  ASSERT_EQ(aux->toc_entries.size(), 4u);
  const auto method =
      std::find_if(aux->toc_entries.begin(), aux->toc_entries.end(),
                   [](const project::auxfile::TocEntry& entry) { return entry.title == "Method"; });
  ASSERT_NE(method, aux->toc_entries.end());
  EXPECT_EQ(method->number, "2");

  // Break a reference, a label, a citation and a package option.
  append(tree, "thesis/chapters/results.tex",
         "See~\\ref{sec:missing}.\\label{sec:intro} And~\\cite{nobody2020}.\n");
  replace(tree, "thesis/main.tex", "\\usepackage[draft]{thesisstyle}",
          "\\usepackage[draft,bogus]{thesisstyle}");
  // The two checks by name show that LaTeX did report the breakage, so the comparison after them
  // cannot pass on two empty sets. The second `sec:intro` label and the unknown citation are
  // covered by that comparison.
  const Reports latex = latex_reports(tree);
  EXPECT_TRUE(latex.contains({"undefined-ref", "sec:missing"}));
  EXPECT_TRUE(latex.contains({"unknown-option", "bogus"}));
  EXPECT_EQ(quorvel_reports(tree), latex);
}

// `a.tex` includes itself and `b.tex`, which includes `a.tex` again, and each refers to a label in
// the other. A crash would show in the status, since run_program gives 128 plus the signal number,
// 139 for a segmentation fault on Linux.
TEST(ProjectLint, CyclesSelfIncludesAndLongChainsEndCleanly) {
  Sandbox tree;
  tree.write("p/a.tex", "\\documentclass{article}\\input{b}\\input{a}\\label{x}\\ref{y}\n");
  tree.write("p/b.tex", "\\input{a}\\label{y}\\ref{x}\n");
  // A chain of includes, each file including the next.
  constexpr int kChain = 2000;
  // Writes f0 to f1999, where f0 alone has the document class. Each refers to `end`, a label
  // defined in f2000, 2000 includes away from the start.
  for (int i = 0; i < kChain; ++i) {
    tree.write("chain/f" + std::to_string(i) + ".tex",
               (i == 0 ? std::string("\\documentclass{article}") : std::string()) + "\\input{f" +
                   std::to_string(i + 1) + "}\\ref{end}\n");
  }
  tree.write("chain/f" + std::to_string(kChain) + ".tex", "\\label{end}\n");
  const RunResult r = run_quorvel({"lint", "p", "chain"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(ProjectLint, APackageOptionAgainstTheSiblingPackage) {
  Sandbox tree;
  tree.write("p/mypkg.sty",
             "\\ProvidesPackage{mypkg}\\DeclareOption{draft}{}\\ProcessOptions\\relax\n");
  tree.write("p/doc.tex", "\\usepackage[final]{mypkg}\n");
  const RunResult r = run_quorvel({"lint", "--output", "concise", "p"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "p/doc.tex:1:13: warning [unknown-option] unknown option `final` for package "
                   "`mypkg`\n");
  // Standard input has no project: the same text alone reports nothing.
  RunOptions options = tree.in("p");
  // run_program connects the pipe that carries stdin_text only when stdin_is_null is off. The
  // working directory is `p`, so `mypkg.sty` lies right beside the run and must still not be
  // consulted.
  options.stdin_is_null = false;
  options.stdin_text = "\\usepackage[final]{mypkg}\\ref{nowhere}\n";
  EXPECT_EQ(run_quorvel({"lint", "-"}, options).status, 0);
}

// Opening a FIFO to read blocks until something opens it to write, and nothing here does. A
// formatter that opened `pipe.sty` that way would hang, and this test with it, since run_program
// waits without a time limit.
TEST(FormatCommand, AFifoNamedAsAPackageIsPassedOver) {
  Sandbox tree;
  tree.write("p/doc.tex", "\\usepackage{pipe}\n\\begin{document}\nText.\n\\end{document}\n");
  ASSERT_EQ(::mkfifo(tree.path("p/pipe.sty").c_str(), 0600), 0);
  const RunResult r = run_quorvel({"format", "--check", "p/doc.tex"}, tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
} // namespace quorvel::testing
