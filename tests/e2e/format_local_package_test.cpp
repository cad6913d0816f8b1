// `format` reads the packages a document loads from its own directory: their definitions steer
// the layout of the document as its own would. Standard input has no directory and reads none.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

// The package takes `\section` its heading role, so the heading stays inside the sentence.
const std::string kPackage = "\\ProvidesPackage{plainsec}\n\\renewcommand{\\section}[1]{#1}\n";
const std::string kPackageDocument = "\\usepackage{plainsec}\nText \\section{A} more.\n";
const std::string kHeading = "\\usepackage{plainsec}\nText\n\n\\section{A}\n\nmore.\n";

TEST(FormatLocalPackage, PackagesAreFoundBesideTheDocumentNotTheWorkingDirectory) {
  Sandbox tree;
  tree.write("thesis/plainsec.sty", kPackage);
  tree.write("thesis/doc.tex", kPackageDocument);
  tree.write("elsewhere/doc.tex", kPackageDocument);
  const RunResult check =
      run_quorvel({"format", "--check", "thesis/doc.tex", "elsewhere/doc.tex"}, tree.in());
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "Diff in elsewhere/doc.tex:1:\n \\usepackage{plainsec}\n"
                       "-Text \\section{A} more.\n+Text\n+\n+\\section{A}\n+\n+more.\n"
                       "1 of 2 file(s) would be reformatted\n");
  EXPECT_EQ(check.err, "");

  const RunResult write = run_quorvel({"format", "doc.tex"}, tree.in("elsewhere"));
  EXPECT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(read_file(tree.path("elsewhere/doc.tex")), kHeading);
  EXPECT_EQ(read_file(tree.path("thesis/doc.tex")), kPackageDocument);

  RunOptions piped = tree.in("thesis");
  piped.stdin_is_null = false;
  piped.stdin_text = kPackageDocument;
  const RunResult from_stdin = run_quorvel({"format", "-"}, piped);
  EXPECT_EQ(from_stdin.status, 0);
  EXPECT_EQ(from_stdin.out, kHeading);
}

} // namespace
} // namespace quorvel::testing
