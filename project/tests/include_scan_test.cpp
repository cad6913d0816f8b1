#include "declarations/from_config.hpp"
#include "discovery/temp_tree.hpp"
#include "project/include_scan.hpp"
#include "project_support.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvel::project::include_scan {
namespace {

class IncludeScan : public ::testing::Test {
protected:
  quorvel::testing::TempTree tree;
  semantic::SignatureDb scan(std::string_view document,
                             const declarations::ResolvedDeclarations& configured = {}) {
    parsed_ = project::testing::parse(document);
    return collect(parsed_.root(), tree.path("doc.tex").string(), configured);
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

// A package's own definitions are merged after those of the packages it loads, wherever in the
// file it loads them; package files are read with `@` as a letter.
TEST_F(IncludeScan, APackageWinsOverThePackagesItLoads) {
  tree.write("outer.sty", "\\newcommand\\shared{outer}\n\\newcommand\\my@helper{}\n"
                          "\\RequirePackage{inner}\n");
  tree.write("inner.sty", "\\newcommand\\shared[2]{inner}\n\\newcommand\\fromInner{}\n");
  const semantic::SignatureDb db = scan("\\usepackage{outer}\n");
  EXPECT_EQ(db.command_origin("shared"), "outer");
  EXPECT_EQ(db.command_origin("fromInner"), "inner");
  EXPECT_EQ(db.command_origin("my@helper"), "outer");
}

TEST_F(IncludeScan, TheConfigurationWinsOverEveryDefinition) {
  tree.write("mymacros.sty", "\\newenvironment{steps}{\\verbatim}{\\endverbatim}\n");
  declarations::EnvironmentTable environments;
  environments[tree::CompactString("steps")] =
      declarations::EnvironmentDecl{{}, {}, tree::CompactString("enumerate")};
  const auto configured = declarations::from_config({}, environments);
  ASSERT_TRUE(configured.has_value());
  const semantic::EnvironmentSignature* wanted = configured->signatures.environment("steps");
  ASSERT_NE(wanted, nullptr);
  const semantic::SignatureDb db =
      scan("\\usepackage{mymacros}\\newenvironment{steps}[1]{}{}\n", *configured);
  ASSERT_NE(db.environment("steps"), nullptr);
  EXPECT_EQ(*db.environment("steps"), *wanted);
  EXPECT_EQ(db.environment_origin("steps"), std::nullopt);
}

// The class and the packages are looked for beside the document only, each as its `.sty` or
// `.cls` and then as its `.dtx`; a name that is neither is passed over without a message.
TEST_F(IncludeScan, ClassesAndMissingPackagesAreLookedForBesideTheDocumentOnly) {
  tree.write("thesis.dtx", "% \\begin{macrocode}\n\\newenvironment{abstractpage}{}{}\n"
                           "% \\end{macrocode}\n");
  const semantic::SignatureDb db =
      scan("\\documentclass{thesis}\\usepackage{amsmath}\\usepackage{sub/local}\n");
  EXPECT_EQ(db.environment_origin("abstractpage"), "thesis");
  EXPECT_EQ(db.environment("align"), nullptr); // amsmath is not read from the installation
  EXPECT_TRUE(db.commands().empty());
}

// A package name that is not a regular file (here a FIFO, which a plain read would block on)
// counts as missing: its `.dtx` is read instead and the scan goes on.
TEST_F(IncludeScan, APackageThatIsNoRegularFileIsPassedOver) {
  ASSERT_EQ(::mkfifo(tree.path("piped.sty").c_str(), 0600), 0);
  tree.write("piped.dtx", "% \\begin{macrocode}\n\\newcommand\\fromdtx{}\n% \\end{macrocode}\n");
  EXPECT_EQ(scan("\\usepackage{piped}\n").command_origin("fromdtx"), "piped");
}

} // namespace
} // namespace quorvel::project::include_scan
