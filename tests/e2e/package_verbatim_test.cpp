// A verbatim environment that a local package defines is verbatim in the documents that load
// it: `format` keeps its body byte for byte under every wrap mode, and `lint` neither reports
// nor fixes anything inside it, as if the document had defined the environment itself.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {
namespace {

// Text that any layout would change and that several rules would report (straight quotes, a
// literal ellipsis, a hyphen pair), with a line that reads as a comment outside verbatim text.
const std::string kBody = "int   main() {   return \"quoted\"; }  \n"
                          "  x = y   ...  b   --  c, and a line long enough that any wrapping "
                          "mode that fills to the width would break it somewhere\n"
                          "\n"
                          "\n"
                          "  % not a comment\n";

struct PackageCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string environment;
};

const std::string kListings = "\\ProvidesPackage{thesis}\n\\RequirePackage{listings}\n"
                              "\\lstnewenvironment{mylisting}{}{}\n";

const std::vector<PackageCase>& package_cases() {
  static const std::vector<PackageCase> cases{
      {"lstnewenvironment", {{"thesis.sty", kListings}}, "mylisting"},
      {"newenvironment ending in a verbatim reader",
       {{"thesis.sty", "\\ProvidesPackage{thesis}\n"
                       "\\newenvironment{code}{\\verbatim}{\\endverbatim}\n"}},
       "code"},
      {"newminted",
       {{"thesis.sty", "\\ProvidesPackage{thesis}\n\\RequirePackage{minted}\n"
                       "\\newminted{python}{}\n"}},
       "pythoncode"},
      {"DefineVerbatimEnvironment in a package the package loads",
       {{"thesis.sty", "\\ProvidesPackage{thesis}\n\\RequirePackage{codeenv}\n"},
        {"codeenv.sty", "\\ProvidesPackage{codeenv}\n\\RequirePackage{fancyvrb}\n"
                        "\\DefineVerbatimEnvironment{snippet}{Verbatim}{}\n"}},
       "snippet"},
      {"documented source only",
       {{"thesis.dtx", "% \\iffalse meta-comment\n"
                       "% The thesis package.\n"
                       "% \\fi\n"
                       "%    \\begin{macrocode}\n"
                       "\\ProvidesPackage{thesis}\n"
                       "\\RequirePackage{listings}\n"
                       "\\lstnewenvironment{mylisting}{}{}\n"
                       "%    \\end{macrocode}\n"
                       "\\endinput\n"}},
       "mylisting"},
  };
  return cases;
}

std::string verbatim_block(const std::string& environment) {
  return "\\begin{" + environment + "}\n" + kBody + "\\end{" + environment + "}\n";
}

std::string document(const std::string& environment) {
  return "\\documentclass{article}\n"
         "\\usepackage{thesis}\n"
         "\\begin{document}\n"
         "Some   text\n"
         "here.\n"
         "\n" +
         verbatim_block(environment) +
         "\n"
         "More    text.\n"
         "\\end{document}\n";
}

void write_case(Sandbox& tree, const PackageCase& c) {
  for (const auto& [name, text] : c.files)
    tree.write("thesis/" + name, text);
  tree.write("thesis/doc.tex", document(c.environment));
}

TEST(PackageVerbatim, FormatKeepsTheBodyUnderEveryWrapMode) {
  for (const PackageCase& c : package_cases()) {
    for (const char* mode : {"reflow", "stable", "sentence", "semantic", "preserve"}) {
      SCOPED_TRACE(std::string(c.name) + ", --wrap " + mode);
      Sandbox tree;
      write_case(tree, c);
      const RunResult run = run_quorvel(
          {"format", "--wrap", mode, "--line-width", "40", "thesis/doc.tex"}, tree.in());
      EXPECT_EQ(run.status, 0) << run.err;
      const std::string formatted = read_file(tree.path("thesis/doc.tex"));
      EXPECT_NE(formatted.find(verbatim_block(c.environment)), std::string::npos) << formatted;
      // The prose around it is still formatted.
      EXPECT_EQ(formatted.find("Some   text"), std::string::npos) << formatted;
    }
  }
}

TEST(PackageVerbatim, LintReportsAndFixesNothingInsideTheBody) {
  for (const PackageCase& c : package_cases()) {
    SCOPED_TRACE(c.name);
    Sandbox tree;
    write_case(tree, c);
    const RunResult lint = run_quorvel({"lint", "thesis/doc.tex"}, tree.in());
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
    EXPECT_EQ(lint.err, "");

    // A whole directory goes through the project pass, which parses each document too.
    const RunResult project = run_quorvel({"lint", "--output", "concise", "thesis"}, tree.in());
    EXPECT_EQ(project.status, 0) << project.out << project.err;

    const RunResult fix = run_quorvel({"lint", "--fix", "--unsafe-fixes", "thesis"}, tree.in());
    EXPECT_EQ(fix.status, 0) << fix.out << fix.err;
    EXPECT_EQ(read_file(tree.path("thesis/doc.tex")), document(c.environment));
  }
}

// Without the package the environment is an ordinary one: its body is prose, which the rules
// read and the formatter lays out. This is what the package's definition must prevent.
TEST(PackageVerbatim, WithoutThePackageTheBodyIsProse) {
  Sandbox tree;
  tree.write("thesis/doc.tex", document("mylisting"));
  const RunResult lint = run_quorvel({"lint", "--output", "concise", "thesis/doc.tex"}, tree.in());
  EXPECT_EQ(lint.status, 1);
  EXPECT_NE(lint.err.find("ellipsis"), std::string::npos) << lint.err;

  const RunResult format = run_quorvel({"format", "thesis/doc.tex"}, tree.in());
  EXPECT_EQ(format.status, 0) << format.err;
  EXPECT_EQ(read_file(tree.path("thesis/doc.tex")).find(verbatim_block("mylisting")),
            std::string::npos);
}

// A package beside the document that defines a verbatim environment the built-in tables know
// (fancyvrb.sty itself, next to a package that uses it) leaves that environment as the tables
// read it: `[...]` right after `\begin{VerbatimOut}` stays part of the body, byte for byte,
// as it is without the package.
TEST(PackageVerbatim, ABuiltInVerbatimEnvironmentKeepsItsBody) {
  const std::string text = "\\usepackage{p}\n"
                           "\\begin{VerbatimOut}[codes={x%\n"
                           "      y}]{f.tmp}\n"
                           "  a   b\n"
                           "\\end{VerbatimOut}\n";
  for (const bool with_package : {false, true}) {
    SCOPED_TRACE(with_package ? "with the package" : "without it");
    Sandbox tree;
    if (with_package) {
      tree.write("d/p.sty", "\\ProvidesPackage{p}\n"
                            "\\DefineVerbatimEnvironment{VerbatimOut}{VerbatimOut}{}\n");
    }
    tree.write("d/doc.tex", text);
    const RunResult run = run_quorvel({"format", "d/doc.tex"}, tree.in());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(tree.path("d/doc.tex")), text);
  }
}

// The package's definition counts only in a file: standard input has no directory, and the
// document's own definition of the same name wins over the package's.
TEST(PackageVerbatim, StandardInputAndTheDocumentsOwnDefinitionReadNoPackage) {
  Sandbox tree;
  tree.write("thesis/thesis.sty", kListings);
  const std::string text = document("mylisting");
  RunOptions piped = tree.in("thesis");
  piped.stdin_is_null = false;
  piped.stdin_text = text;
  const RunResult lint = run_quorvel({"lint", "--output", "concise", "-"}, piped);
  EXPECT_EQ(lint.status, 1);
  EXPECT_NE(lint.err.find("ellipsis"), std::string::npos) << lint.err;

  const std::string redefined =
      "\\newenvironment{mylisting}{\\begin{quote}}{\\end{quote}}\n" + text;
  tree.write("thesis/doc.tex", redefined);
  const RunResult own = run_quorvel({"lint", "--output", "concise", "thesis/doc.tex"}, tree.in());
  EXPECT_EQ(own.status, 1);
  EXPECT_NE(own.err.find("ellipsis"), std::string::npos) << own.err;
}

} // namespace
} // namespace quorvel::testing
