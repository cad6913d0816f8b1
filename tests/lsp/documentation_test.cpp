// The documentation shared by hover, completion resolve and signature help: signature lookups
// with their origin, the origin words, argument summaries and the Markdown of commands and
// environments.
#include "lsp/capitalize.hpp"
#include "lsp/documentation.hpp"
#include "lsp/signature_lookup.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using semantic::ArgSpec;

TEST(Documentation, OriginText) {
  EXPECT_EQ(origin_text(SignatureOrigin::builtin(), "command"), "command");
  EXPECT_EQ(origin_text(SignatureOrigin::user_defined(), "environment"),
            "user-defined environment");
  EXPECT_EQ(origin_text(SignatureOrigin::from_package("mypkg"), "command"),
            "command defined by package `mypkg`");
}

// The noun is singular for a total of one and plural otherwise. A mixed list names the required
// count first, even when the optional argument comes first in the signature.
TEST(Documentation, ArgumentSummary) {
  const struct {
    std::vector<ArgSpec> args;
    std::optional<std::string> expected;
  } cases[] = {
      {{}, std::nullopt},
      {{ArgSpec::req()}, "1 required argument"},
      {{ArgSpec::opt()}, "1 optional argument"},
      {{ArgSpec::opt(), ArgSpec::req()}, "1 required, 1 optional arguments"},
      {{ArgSpec::req(), ArgSpec::req()}, "2 required arguments"},
      {{ArgSpec::opt(), ArgSpec::opt(), ArgSpec::opt()}, "3 optional arguments"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(argument_summary(c.args), c.expected) << c.args.size();
  }
}

TEST(Documentation, CommandMarkdownOfBuiltinSection) {
  // An empty database has nothing in scope, so the answer comes from the built-in signatures.
  const auto found = lookup_command(semantic::SignatureDb{}, "section");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->origin, SignatureOrigin::builtin());
  // The code block keeps the order of the arguments, `[]{}`, while the summary below it puts the
  // required one first. The origin leads the details, which are joined by a middle dot.
  EXPECT_EQ(command_markdown("section", *found->signature, found->origin),
            "```latex\n\\section[]{}\n```\n"
            "command · sectioning level 2 · 1 required, 1 optional arguments");
}

TEST(Documentation, CommandMarkdownOfVerbatimAndCatalogueOnlyCommands) {
  semantic::CommandSignature verbatim;
  verbatim.verbatim = true;
  EXPECT_EQ(command_markdown("myverb", verbatim, SignatureOrigin::user_defined()),
            "```latex\n\\myverb\n```\nuser-defined command · verbatim argument");

  // Known only by name: no argument shapes, and the single detail "command".
  ASSERT_EQ(semantic::SignatureDb::builtin().command("AA"), nullptr);
  const auto known = lookup_command(semantic::SignatureDb{}, "AA");
  ASSERT_TRUE(known);
  EXPECT_EQ(command_markdown("AA", *known->signature, known->origin),
            "```latex\n\\AA\n```\ncommand");
}

TEST(Documentation, EnvironmentMarkdown) {
  const auto tabular = lookup_environment(semantic::SignatureDb{}, "tabular");
  ASSERT_TRUE(tabular);
  EXPECT_EQ(environment_markdown("tabular", *tabular->signature, tabular->origin),
            "```latex\n\\begin{tabular}[]{} … \\end{tabular}\n```\n"
            "environment · alignment · 1 required, 1 optional arguments");

  const auto figure = lookup_environment(semantic::SignatureDb{}, "figure");
  ASSERT_TRUE(figure);
  EXPECT_EQ(environment_markdown("figure", *figure->signature, figure->origin),
            "```latex\n\\begin{figure} … \\end{figure}\n```\nenvironment · float");

  // A verbatim body is named alone even when the code flag is set as well.
  semantic::EnvironmentSignature both;
  // The flags are set in a different order from the one they are written in: the outline kind
  // comes first, then math, list and the body. The code flag adds no words here because the
  // verbatim body takes its place.
  both.verbatim_body = true;
  both.code = true;
  both.math = true;
  both.list = true;
  both.outline = semantic::OutlineKind::Frame;
  EXPECT_EQ(environment_markdown("x", both, SignatureOrigin::from_package("p")),
            "```latex\n\\begin{x} … \\end{x}\n```\n"
            "environment defined by package `p` · Beamer frame · math · list · verbatim body");
  // Without the verbatim flag the code flag does get its own words, `code body`.
  semantic::EnvironmentSignature code;
  code.code = true;
  code.outline = semantic::OutlineKind::Theorem;
  EXPECT_EQ(environment_markdown("y", code, SignatureOrigin::builtin()),
            "```latex\n\\begin{y} … \\end{y}\n```\nenvironment · theorem-like · code body");
}

TEST(Documentation, LookupsPreferTheSignaturesInScope) {
  semantic::SignatureDb scope;
  semantic::CommandSignature one_argument;
  // The built-in `section` has two arguments, so the size of 1 checked below shows that the
  // signature itself came from the scope, and not just the origin.
  one_argument.args = semantic::ArgList{ArgSpec::req()};
  scope.insert_command(tree::CompactString("section"), one_argument);
  scope.insert_command(tree::CompactString("mine"), semantic::CommandSignature{});
  semantic::SignatureDb package;
  package.insert_environment(tree::CompactString("fancy"), semantic::EnvironmentSignature{});
  // Merging under a package name is what gives `fancy` its package origin. `section` and `mine`
  // were inserted directly and still count as user-defined after the merge.
  semantic::SignatureDb::merge(scope, package, std::string_view("fancypkg"));

  const auto section = lookup_command(scope, "section");
  ASSERT_TRUE(section);
  EXPECT_EQ(section->origin, SignatureOrigin::user_defined());
  EXPECT_EQ(section->signature->args.size(), 1u);
  EXPECT_EQ(lookup_command(scope, "mine")->origin, SignatureOrigin::user_defined());
  EXPECT_EQ(lookup_environment(scope, "fancy")->origin, SignatureOrigin::from_package("fancypkg"));
  // The scope does not hold `itemize`, so the lookup falls back to the built-in signatures. A name
  // unknown there as well gives an empty result, not a blank signature.
  EXPECT_EQ(lookup_environment(scope, "itemize")->origin, SignatureOrigin::builtin());
  EXPECT_FALSE(lookup_command(scope, "noSuchCommandAnywhere"));
  EXPECT_FALSE(lookup_environment(scope, "noSuchEnvironmentAnywhere"));
}

// The first character is raised as a whole, not its first byte: `é` takes two bytes in UTF-8, and
// `ß` becomes two letters. Text that is empty or starts with a digit or a capital comes back
// unchanged.
TEST(Documentation, CapitalizeFirst) {
  EXPECT_EQ(capitalize_first(""), "");
  EXPECT_EQ(capitalize_first("figure"), "Figure");
  EXPECT_EQ(capitalize_first("Table"), "Table");
  EXPECT_EQ(capitalize_first("\xC3\xA9quation"), "\xC3\x89quation"); // é -> É
  EXPECT_EQ(capitalize_first("\xC3\x9F"
                             "x"),
            "SSx"); // ß -> SS
  EXPECT_EQ(capitalize_first("1st"), "1st");
}

} // namespace
} // namespace quorvel::lsp
