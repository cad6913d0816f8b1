#include "declarations/declarations_fixture.hpp"
#include "declarations/from_config.hpp"
#include "declarations/package_declarations.hpp"
#include "document/two_pass.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::declarations {
namespace {

using tree::CompactString;

// The sets of a document once the definitions of a package it loads are known.
ParseDeclarations with_package(std::string_view package, std::string_view document,
                               const ResolvedDeclarations& config = {}) {
  const parser::ParseOutput package_tree = parser::parse(package, ParseDeclarations{}, {});
  const semantic::SignatureDb packages = semantic::define::scan_signatures(package_tree.syntax());
  const document::TwoPassParse parsed = document::two_pass_parse(document, config, {});
  const semantic::SignatureDb own = semantic::define::scan_signatures(parsed.output.syntax());
  return with_package_declarations(parsed.declarations, packages, own, parsed.output.syntax(),
                                   config);
}

TEST(PackageDeclarations, AddTheSameKindsAsTheDocumentsOwn) {
  const ParseDeclarations sets =
      with_package("\\lstnewenvironment{code}{}{}\n"
                   "\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\n"
                   "\\newenvironment{plain}{}{}\n",
                   "text\n");
  EXPECT_EQ(sets.verbatim_environments.count(CompactString("code")), 1u);
  EXPECT_EQ(sets.verbatim_environments.count(CompactString("plain")), 0u);
  EXPECT_EQ(sets.verbatim_commands.count(CompactString("myverb")), 1u);
}

// The built-in tables know their verbatim names better than a scan of the package that
// defines them: fancyvrb's own definition of `VerbatimOut` scans as taking an optional
// argument, the built-in table reads the body from right after `\begin{VerbatimOut}`. A
// package neither changes such a name's arguments nor makes a verbatim command ordinary.
TEST(PackageDeclarations, BuiltInVerbatimNamesKeepTheirMeaning) {
  const ParseDeclarations sets =
      with_package("\\DefineVerbatimEnvironment{VerbatimOut}{VerbatimOut}{}\n"
                   "\\DefineVerbatimEnvironment{Snippet}{Verbatim}{}\n"
                   "\\newcommand{\\lstinline}[1]{\\begingroup\\@sanitize\\endgroup}\n"
                   "\\renewcommand{\\url}[1]{#1}\n",
                   "text\n");
  EXPECT_EQ(sets.verbatim_environments.count(CompactString("VerbatimOut")), 0u);
  EXPECT_EQ(sets.verbatim_environments.count(CompactString("Snippet")), 1u);
  EXPECT_TRUE(sets.verbatim_commands.empty());
  EXPECT_TRUE(sets.redefined_verbatim_commands.empty());
}

TEST(PackageDeclarations, TheDocumentsOwnDefinitionWins) {
  const ParseDeclarations sets =
      with_package("\\lstnewenvironment{code}{}{}\n\\renewcommand{\\url}[1]{#1}\n",
                   "\\newenvironment{code}{}{}\n"
                   "\\newcommand{\\url}[1]{\\begingroup\\@sanitize\\endgroup}\n");
  EXPECT_TRUE(sets.verbatim_environments.empty());
  EXPECT_TRUE(sets.redefined_verbatim_commands.empty());
  EXPECT_EQ(sets.verbatim_commands.count(CompactString("url")), 1u);
}

TEST(PackageDeclarations, ADelimiterCountsOnceTheDocumentUsesIt) {
  const std::string package = "\\newcommand{\\beq}{\\begin{equation}}\n"
                              "\\newcommand{\\eeq}{\\end{equation}}\n";
  // The definition is in the package, so one use in the document is enough.
  const ParseDeclarations used = with_package(package, "\\beq x = 1 \\eeq\n");
  EXPECT_EQ(used.begin_delimiter_environment("beq"), "equation");
  EXPECT_EQ(used.end_delimiter_environment("eeq"), "equation");

  const ParseDeclarations unused = with_package(package, "no delimiters here\n");
  EXPECT_TRUE(unused.begin_delimiters.empty());
  EXPECT_TRUE(unused.end_delimiters.empty());

  // The configuration's delimiter of the same name wins.
  const auto config =
      from_config({}, testing::make_environments({{"center", std::nullopt, {"beq"}, {"eeq"}}}));
  ASSERT_TRUE(config.has_value());
  const ParseDeclarations configured = with_package(package, "\\beq x = 1 \\eeq\n", *config);
  EXPECT_EQ(configured.begin_delimiter_environment("beq"), "center");
  EXPECT_EQ(configured.end_delimiter_environment("eeq"), "center");
}

} // namespace
} // namespace quorvel::declarations
