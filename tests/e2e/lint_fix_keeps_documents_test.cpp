// `quorvel lint --fix` on whole documents: a fix that would leave a document that no longer
// compiles, or that changes text the author meant literally, is withheld there and its finding
// stays in the report.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

struct KeptDocumentCase {
  const char* name;
  std::vector<std::string> options; // after `lint --fix`
  std::string before;
  std::string after; // the file after the run
  std::string rule;  // still reported after the run
};

std::string kept_document(const std::string& preamble, const std::string& body) {
  return "\\documentclass{article}\n" + preamble + "\\begin{document}\n" + body +
         "\\end{document}\n";
}

const std::vector<KeptDocumentCase> kKeptDocumentCases = {
    // `\rmfamily` is an error in math ("Command \rmfamily invalid in math mode"); text
    // switches of the same file are still fixed.
    {"old switch in math",
     {"--select", "deprecated-command"},
     kept_document("", "the $i^{\\rm th}$ value, $\\mbox{c} {\\bf v}$ and {\\bf bold}\n"),
     kept_document("", "the $i^{\\rm th}$ value, $\\mbox{c} {\\bf v}$ and {\\bfseries bold}\n"),
     "deprecated-command"},
    // `align` needs amsmath: renamed without it, the environment is undefined.
    {"eqnarray without amsmath",
     {"--select", "obsolete-environment"},
     kept_document("", "\\begin{eqnarray*}\n  a & = b\n\\end{eqnarray*}\n"),
     kept_document("", "\\begin{eqnarray*}\n  a & = b\n\\end{eqnarray*}\n"),
     "obsolete-environment"},
    // `align` pairs its columns right-left: the cell after a second tab would move to the far
    // side of the line.
    {"eqnarray with three columns",
     {"--select", "obsolete-environment"},
     kept_document("\\usepackage{amsmath}\n", "\\begin{eqnarray}\n  a & = & b\n\\end{eqnarray}\n"),
     kept_document("\\usepackage{amsmath}\n", "\\begin{eqnarray}\n  a & = & b\n\\end{eqnarray}\n"),
     "obsolete-environment"},
    // A macro that opens `\verb"`: the next `"` closes its verbatim text.
    {"quote closing a verbatim macro",
     {"--unsafe-fixes", "--select", "straight-quotes"},
     kept_document("\\newcommand\\V{\\verb\"}\n", "The \\V\\init\" command and \\V\\end\".\n"),
     kept_document("\\newcommand\\V{\\verb\"}\n", "The \\V\\init\" command and \\V\\end\".\n"),
     "straight-quotes"},
    // csquotes makes `"` a quotation command that typesets the configured marks.
    {"csquotes inner quote",
     {"--unsafe-fixes", "--select", "straight-quotes"},
     kept_document("\\usepackage{csquotes}\n\\MakeInnerQuote{\"}\n", "He said \"hello\".\n"),
     kept_document("\\usepackage{csquotes}\n\\MakeInnerQuote{\"}\n", "He said \"hello\".\n"),
     "straight-quotes"},
    // In typewriter text `"` is the straight quote of code; the quotes outside are fixed.
    {"quotes in typewriter text",
     {"--unsafe-fixes", "--select", "straight-quotes"},
     kept_document("", "The string {\\tt \"a\"} and \"b\".\n"),
     kept_document("", "The string {\\tt \"a\"} and ``b''.\n"),
     "straight-quotes"},
};

TEST(LintFixKeepsDocuments, UnsafeContextsKeepTheirText) {
  for (const KeptDocumentCase& c : kKeptDocumentCases) {
    SCOPED_TRACE(c.name);
    Sandbox tree;
    tree.write("paper.tex", c.before);
    std::vector<std::string> args = {"lint", "--fix", "--output", "concise"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("paper.tex");
    const RunResult r = run_quorvel(args, tree.in());
    EXPECT_EQ(read_file(tree.path("paper.tex")), c.after);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[" + c.rule + "]"), std::string::npos) << r.err;
  }
}

// The same rules still fix where the replacement is sound.
TEST(LintFixKeepsDocuments, SoundContextsAreFixed) {
  Sandbox tree;
  const std::string body = "\\begin{eqnarray}\n  a & = b\n\\end{eqnarray}\nHe said \"hello\".\n";
  tree.write("paper.tex", kept_document("\\usepackage{amsmath}\n", body));
  const RunResult r =
      run_quorvel({"lint", "--fix", "--unsafe-fixes", "--select", "obsolete-environment",
                   "--select", "straight-quotes", "paper.tex"},
                  tree.in());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "paper.tex: 2 fixes applied\n");
  EXPECT_EQ(read_file(tree.path("paper.tex")),
            kept_document("\\usepackage{amsmath}\n",
                          "\\begin{align}\n  a & = b\n\\end{align}\nHe said ``hello''.\n"));
}

} // namespace
} // namespace quorvel::testing
