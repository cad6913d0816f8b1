#include "parser/parse.hpp"
#include "semantic/define/command_walk.hpp"
#include "semantic/define/definition_finder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::semantic::define {
namespace {

using Found = std::vector<std::pair<std::uint32_t, DefinitionKind>>;

// What a walk over every COMMAND node finds.
Found by_walk(const tree::SyntaxNode& root) {
  Found found;
  CommandWalk walk(root);
  while (walk.next()) {
    const auto name = walk.name();
    if (!name) continue;
    if (auto kind = definition_kind(*name)) found.emplace_back(walk.node().offset(), *kind);
  }
  return found;
}

Found by_finder(const tree::SyntaxNode& root, std::string_view text) {
  Found found;
  DefinitionFinder find(root, text);
  while (find.next())
    found.emplace_back(find.node().offset(), find.kind());
  return found;
}

// The finder reads the text for candidates; the tree decides, so names in comments, verbatim
// text, longer control words and control symbols are no definitions, exactly as for a walk.
TEST(DefinitionFinder, FindsWhatAWalkFinds) {
  const std::pair<const char*, bool> cases[] = {
      {"\\def\\a{x}\\newcommand{\\b}{\\def\\c{y}}", false},
      {"% \\def\\a{x}\n\\verb|\\def|\\def", false},
      {"\\\\def \\defx \\def@x \\def_x \\def:x \\DEF", false},
      {"\\def@x \\def", true},
      {"\\begin{verbatim}\n\\def\\a{x}\n\\end{verbatim}\n\\gdef\\b{}", false},
      {"\\ExplSyntaxOn \\def_x:n \\def \\ExplSyntaxOff", false},
      {"\\newenvironment{a}{\\lstnewenvironment{b}{}{}}{}\\DefineVerbatimEnvironment", false},
      {"{{{\\def\\a{\\def\\b{\\def\\c}}}}}\\xdef", false},
      {"\\newcommand", false},
      {"", false},
  };
  for (const auto& [text, at_letter] : cases) {
    const parser::ParseOutput out = parser::parse(text, {}, {.at_letter = at_letter});
    EXPECT_EQ(by_finder(out.syntax(), text), by_walk(out.syntax())) << text;
  }
  const std::string_view doc = "\\def\\a{x}\\def\\b{y}";
  const parser::ParseOutput out = parser::parse(doc, {}, parser::ParseFlags{});
  EXPECT_EQ(by_finder(out.syntax(), doc).size(), 2u);
}

} // namespace
} // namespace quorvel::semantic::define
