// The verbatim environments of the installed packages a document loads: a `\usepackage` or
// `\RequirePackage` of a package in the per-package table makes its environments the document's
// own verbatim environments; a mention that loads nothing does not.
#include "declarations/loaded_packages.hpp"
#include "document/two_pass.hpp"
#include "semantic/package_verbatim.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::declarations {
namespace {

using semantic::ArgSpec;

// checklistings.sty: `\lstnewenvironment{chklisting}[1][]`, a code listing.
const std::vector<ArgSpec> kChklistingArgs{ArgSpec::opt()};

ParseDeclarations declarations_of(std::string_view text) {
  return document::two_pass_parse(text, ResolvedDeclarations{}, parser::ParseFlags{}).declarations;
}

TEST(LoadedPackages, TheTableKnowsAPackagesListing) {
  bool found = false;
  for (const auto& environment : semantic::package_verbatim::environments_of("checklistings")) {
    if (environment.name != "chklisting") continue;
    found = true;
    EXPECT_EQ(std::vector<ArgSpec>(environment.args.begin(), environment.args.end()),
              kChklistingArgs);
  }
  EXPECT_TRUE(found);
  for (const char* unknown : {"", "checklistings.sty", "Checklistings", "no-such-package"})
    EXPECT_TRUE(semantic::package_verbatim::environments_of(unknown).empty()) << unknown;
}

TEST(LoadedPackages, LoadingThePackageMakesItsEnvironmentsVerbatim) {
  const char* const loads[] = {
      "\\usepackage{checklistings}\n",
      "\\usepackage[prompt=,prefix=example]{checklistings}\n",
      "\\usepackage{amsmath, checklistings ,xcolor}\n",
      "\\usepackage\n  {checklistings}\n",
      "\\RequirePackage{checklistings}\n",
  };
  for (const char* load : loads) {
    const std::string text =
        std::string(load) + "\\begin{chklisting}\nlet x = 3\n\\end{chklisting}\n";
    const ParseDeclarations sets = declarations_of(text);
    const auto it = sets.verbatim_environments.find(tree::CompactString("chklisting"));
    ASSERT_NE(it, sets.verbatim_environments.end()) << load;
    EXPECT_EQ(it->second, kChklistingArgs) << load;
    EXPECT_TRUE(sets.is_verbatim_environment("chklisting")) << load;
  }
}

TEST(LoadedPackages, AMentionThatLoadsNothingAddsNothing) {
  const char* const texts[] = {
      "% \\usepackage{checklistings}\n",
      "\\verb|\\usepackage{checklistings}|\n",
      "\\usepackagex{checklistings}\n",
      "\\usepackage{checklistingsx}\n",
      "\\usepackage{listings}\n",
      // Packages whose environments the global table holds add no rows of their own.
      "\\usepackage{fancyvrb}\n",
  };
  for (const char* text : texts)
    EXPECT_TRUE(declarations_of(text).verbatim_environments.empty()) << text;
}

// The document's own definition of the name wins over the package's, verbatim or not.
TEST(LoadedPackages, TheDocumentsOwnDefinitionWins) {
  const ParseDeclarations verbatim = declarations_of("\\usepackage{checklistings}\n"
                                                     "\\lstnewenvironment{chklisting}[2]{}{}\n");
  const auto it = verbatim.verbatim_environments.find(tree::CompactString("chklisting"));
  ASSERT_NE(it, verbatim.verbatim_environments.end());
  EXPECT_EQ(it->second, (std::vector<ArgSpec>{ArgSpec::req(), ArgSpec::req()}));

  for (const char* definition :
       {"\\newenvironment{chklisting}{\\begin{quote}}{\\end{quote}}\n",
        "\\renewenvironment{chklisting}{}{}\n", "\\NewDocumentEnvironment{chklisting}{o}{}{}\n"}) {
    const std::string text = std::string("\\usepackage{checklistings}\n") + definition +
                             "\\begin{chklisting}\nlet x = 3\n\\end{chklisting}\n";
    const ParseDeclarations sets = declarations_of(text);
    EXPECT_FALSE(sets.is_verbatim_environment("chklisting")) << definition;
    // The package's other environments still count.
    EXPECT_TRUE(sets.is_verbatim_environment("ChkListingMsg")) << definition;
  }
}

} // namespace
} // namespace quorvel::declarations
