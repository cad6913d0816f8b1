/*
 * Checks how the commands that load packages and classes become edges, each a target file and a
 * kind. The edges are read in two ways, by a walk over the tree and by a search of the text, and
 * the tests hold the second to the results of the first. The remaining tests cover the bracketed
 * option list of one command and the option facts drawn from a whole package source. Each test
 * parses a short string through the shared helper and hands the tree to the function it checks.
 */
#include "project/options.hpp"
#include "project/package.hpp"
#include "project_support.hpp"
#include "semantic/node_walk.hpp"

#include <gtest/gtest.h>

namespace quorvel::project {
namespace {

using package::PackageEdgeKey;
using package::PackageEdgeKind;

// Returns the cursor at the first COMMAND that the walk enters, so an outer command comes before
// one nested in its arguments. A tree without a command gives back its root.
tree::SyntaxNode first_command(const tree::SyntaxNode& root) {
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    if (walk.entering() && walk.kind() == syntax::SyntaxKind::COMMAND) return walk.cursor();
  }
  return root;
}

TEST(PackageEdges, TargetsAndKinds) {
  struct Case {
    std::string_view source;
    std::vector<PackageEdgeKey> expected;
  };
  // The rows fix how a target is built. Names are split at commas and trimmed, and empty ones are
  // dropped, so `{amsmath, amssymb ,,}` gives two edges. A command that names nothing still gives
  // one edge, without a target. Classes get `.cls` and packages `.sty`, unless the name already
  // ends so. The directory is put in front as it stands: `..` is kept, and an absolute name
  // ignores it.
  const std::vector<Case> cases = {
      {"\\usepackage[utf8]{inputenc}", {{"/p/inputenc.sty", PackageEdgeKind::UsePackage}}},
      {"\\usepackage{amsmath, amssymb ,,}",
       {{"/p/amsmath.sty", PackageEdgeKind::UsePackage},
        {"/p/amssymb.sty", PackageEdgeKind::UsePackage}}},
      {"\\usepackage{}", {{std::nullopt, PackageEdgeKind::UsePackage}}},
      {"\\usepackage{ , }", {{std::nullopt, PackageEdgeKind::UsePackage}}},
      {"\\usepackage", {{std::nullopt, PackageEdgeKind::UsePackage}}},
      {"\\documentclass[11pt]{article}", {{"/p/article.cls", PackageEdgeKind::DocumentClass}}},
      {"\\LoadClass{ book }", {{"/p/book.cls", PackageEdgeKind::LoadClass}}},
      {"\\usepackage{../shared/mine}", {{"/p/../shared/mine.sty", PackageEdgeKind::UsePackage}}},
      {"\\usepackage{local.sty}", {{"/p/local.sty", PackageEdgeKind::UsePackage}}},
      {"\\RequirePackage{x}", {{"/p/x.sty", PackageEdgeKind::RequirePackage}}},
      {"\\usepackage{/abs/x}", {{"/abs/x.sty", PackageEdgeKind::UsePackage}}},
      // `\string` ends the command: the group belongs to it, not to `\usepackage`.
      {"\\usepackage\\string{x}", {{std::nullopt, PackageEdgeKind::UsePackage}}},
  };
  for (const Case& c : cases) {
    const testing::Parsed parsed = testing::parse(c.source);
    EXPECT_EQ(package::edge_keys(parsed.root(), "/p"), c.expected) << c.source;
  }
  const testing::Parsed two = testing::parse("x \\usepackage{a,b}");
  const auto edges = package::edge_iter(two.root(), std::nullopt);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[1].range, tree::TextRange(2, 18));
  EXPECT_EQ(edges[0].target, "a.sty");
}

// The edges found from the text are those of the walk over every node, in the same order,
// wherever the names appear: in commands nested in arguments and groups, in comments and
// verbatim text (no command there), as prefixes of longer names, after doubled backslashes.
TEST(PackageEdges, FoundFromTheTextAsByTheWalk) {
  const std::vector<std::string_view> sources = {
      "",
      "no commands at all",
      "\\documentclass{article}\n\\usepackage{a,b}\\RequirePackage{c}\n",
      "\\LoadClassWithOptions{base}\\LoadClass{other}\\LoadClass",
      "% \\usepackage{commented}\n\\usepackage{kept}",
      "\\begin{verbatim}\n\\usepackage{verb}\n\\end{verbatim}\n\\usepackage{after}",
      "\\verb|\\usepackage{x}| \\usepackage{y}",
      "\\usepackagex{a}\\usepackage@x{b}\\myusepackage{c}\\RequirePackageWithOptions{d}",
      "\\\\usepackage{after-a-break}",
      "\\newcommand\\load{\\usepackage{inner}}\\section{\\usepackage{in-arg}}",
      "{\\usepackage{g1}{\\RequirePackage{g2}}}\\usepackage[\\usepackage{opt}]{outer}",
      "\\usepackage\\string{x}\\usepackage{}\\documentclass{ }",
      "\\begin{document}\\usepackage{late}\\end{document}",
      "usepackage{plain} \\ usepackage{spaced} \\usepackage",
  };
  for (const bool at_letter : {false, true}) {
    for (const std::string_view source : sources) {
      const testing::Parsed parsed = testing::parse(source, at_letter);
      EXPECT_EQ(package::edge_keys_in_text(parsed.root(), parsed.text, "/p"),
                package::edge_keys(parsed.root(), "/p"))
          << source << (at_letter ? " (@ a letter)" : "");
    }
  }
  // Agreement alone would also hold if both functions found nothing, so this part names the
  // targets: `a` from inside the section's argument, then `b` and `c`.
  const testing::Parsed nested = testing::parse("\\section{\\usepackage{a}}\\usepackage{b,c}");
  const std::vector<PackageEdgeKey> keys =
      package::edge_keys_in_text(nested.root(), nested.text, std::nullopt);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].target, "a.sty");
  EXPECT_EQ(keys[2].target, "c.sty");
}

TEST(PackageEdges, OptionLists) {
  // The spaces around an option belong neither to its name nor to its range, and the trailing
  // comma adds no third option. `b=1` stays whole, since the list is not split at `=`.
  const testing::Parsed parsed = testing::parse("\\usepackage[ a , b=1 ,]{x}");
  const auto options = package::parse_option_list(first_command(parsed.root()));
  ASSERT_TRUE(options);
  ASSERT_EQ(options->size(), 2u);
  EXPECT_EQ((*options)[0].name, "a");
  EXPECT_EQ(parsed.text.substr((*options)[0].range.start(), 1), "a");
  EXPECT_EQ((*options)[1].name, "b=1");
  EXPECT_EQ(parsed.text.substr((*options)[1].range.start(), (*options)[1].range.len()), "b=1");

  const auto list_of = [](std::string_view source) {
    const testing::Parsed p = testing::parse(source);
    return package::parse_option_list(first_command(p.root()));
  };
  // An empty pair of brackets is a list with no options, which differs from having no list. There
  // is no list when the brackets are absent or when they hold a command.
  EXPECT_EQ(list_of("\\usepackage[]{x}")->size(), 0u);
  EXPECT_FALSE(list_of("\\usepackage[\\foo]{x}"));
  EXPECT_FALSE(list_of("\\usepackage{x}"));
  EXPECT_EQ(package::dtx_source_for("/p/x.sty"), "/p/x.dtx");
  EXPECT_EQ(package::dtx_source_for("/p/x.tex"), std::nullopt);
}

TEST(PackageOptionFacts, DeclaredAndOpenOptions) {
  // Parses with `@` as a letter, and passes the path along because it decides whether there are
  // facts at all.
  const auto facts_of = [](std::string_view path, std::string_view source) {
    const testing::Parsed p = testing::parse(source, true);
    return options::extract_option_facts(path, p.root(), p.model);
  };
  const std::string_view base =
      "\\ProvidesPackage{x}\\DeclareOption{mono}{}\\DeclareOption{color}{}"
      "\\DeclareOption{mono}{}\\ProcessOptions\\relax\n";
  const auto facts = facts_of("/p/x.sty", base);
  ASSERT_TRUE(facts);
  // `mono` is declared twice and before `color`, yet the result holds each name once and in sorted
  // order.
  EXPECT_EQ(facts->declared_options,
            (std::vector<tree::CompactString>{tree::CompactString("color"),
                                              tree::CompactString("mono")}));
  EXPECT_FALSE(facts->open_options);
  EXPECT_TRUE(facts->declares("mono"));
  EXPECT_FALSE(facts->declares("draft"));
  // The base alone leaves the options closed, so each addition is shown to open them by itself.
  for (const std::string_view extra : {"\\DeclareOption*{}", "\\RequirePackage{kvoptions}",
                                       "\\input{more-options}", "\\ProcessKeyOptions"}) {
    EXPECT_TRUE(facts_of("/p/x.sty", std::string(base) + std::string(extra))->open_options)
        << extra;
  }
  // Only the path differs from the call that succeeded: the same text under `.cls`, `.tex` or
  // upper-case `.STY` gives no facts.
  EXPECT_FALSE(facts_of("/p/x.cls", base));
  EXPECT_FALSE(facts_of("/p/x.tex", base));
  EXPECT_FALSE(facts_of("/p/x.STY", base));

  ResolvedPackageOptions table;
  table.insert(*facts);
  // The facts were stored under `/p/x.sty`; a doubled slash in the path asked for still finds
  // them.
  EXPECT_NE(table.find("/p//x.sty"), nullptr);
  EXPECT_EQ(table.find("/p/y.sty"), nullptr);
}

} // namespace
} // namespace quorvel::project
