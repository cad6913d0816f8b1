#include "discovery/temp_tree.hpp"
#include "project/include_scan.hpp"
#include "project_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::project::include_scan {
namespace {

class IncludeScan : public ::testing::Test {
protected:
  quorvel::testing::TempTree tree;
  semantic::SignatureDb scan(std::string_view document) {
    parsed_ = project::testing::parse(document);
    return collect(parsed_.root(), tree.path("doc.tex").string(), {});
  }
  project::testing::Parsed parsed_;
};

TEST_F(IncludeScan, LocalPackagesGiveTheirDefinitionsWithTheirOrigin) {
  tree.write("mymacros.sty", "\\ProvidesPackage{mymacros}\n"
                             "\\newenvironment{myverb}{}{}\n\\newcommand\\both{a}\n");
  tree.write("other.dtx", "% \\begin{macrocode}\n\\newcommand\\fromdtx[1]{#1}\n"
                          "\\newcommand\\both[2]{#1#2}\n% \\end{macrocode}\n");
  const semantic::SignatureDb db = scan("\\usepackage{mymacros,other}\\usepackage{amsmath}\n");
  EXPECT_NE(db.environment("myverb"), nullptr);
  EXPECT_EQ(db.environment_origin("myverb"), "mymacros");
  EXPECT_EQ(db.command_origin("fromdtx"), "other");
  // The later package wins a definition both make.
  EXPECT_EQ(db.command_origin("both"), "other");
  // A definition in the document itself wins over both.
  const semantic::SignatureDb own = scan("\\usepackage{mymacros,other}\\newcommand\\both{x}\n");
  EXPECT_EQ(own.command_origin("both"), std::nullopt);
}

TEST_F(IncludeScan, PackagesThatLoadEachOtherAreReadOnce) {
  tree.write("a.sty", "\\RequirePackage{b}\\newcommand\\fromA{}\n");
  tree.write("b.sty", "\\RequirePackage{a}\\newcommand\\fromB{}\n");
  const semantic::SignatureDb db = scan("\\usepackage{a}\n");
  EXPECT_EQ(db.command_origin("fromA"), "a");
  EXPECT_EQ(db.command_origin("fromB"), "b");
}

} // namespace
} // namespace quorvel::project::include_scan
