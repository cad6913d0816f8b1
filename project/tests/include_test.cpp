/*
 * Checks how include commands in parsed source turn into edges of a target path and a kind, and
 * the path functions that work on text alone. The expected targets are built from the command's
 * argument and an optional base directory; none of the files named needs to exist.
 */
#include "project/include.hpp"
#include "project/paths.hpp"
#include "project_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::project {
namespace {

using include::IncludeEdgeKey;
using include::IncludeKind;

struct EdgeCase {
  std::string_view source;
  // Without a base a relative target stays relative: `\input{chapter}` gives chapter.tex.
  std::optional<std::string_view> base;
  std::vector<IncludeEdgeKey> expected;
};

TEST(IncludeEdges, TargetsOfTheIncludeCommands) {
  const auto edge = [](std::optional<std::string> target, IncludeKind kind) {
    return IncludeEdgeKey{std::move(target), kind};
  };
  // An edge whose target cannot be read is kept with std::nullopt, as for a macro in the name, an
  // unbraced argument or two class options, so a caller can tell it from no include at all. `.tex`
  // is added where the name has no extension, and a leading dot does not begin one: .hidden
  // becomes .hidden.tex while figure.tikz stays. Repeated includes give repeated edges, in source
  // order.
  const std::vector<EdgeCase> cases = {
      {"\\input{chapter}", "/p", {edge("/p/chapter.tex", IncludeKind::Input)}},
      {"\\include{chapters/intro}", "/p", {edge("/p/chapters/intro.tex", IncludeKind::Include)}},
      {"\\input{../common/defs}", "/p/q", {edge("/p/common/defs.tex", IncludeKind::Input)}},
      {"\\input{./a}", "/p/q", {edge("/p/q/a.tex", IncludeKind::Input)}},
      {"\\input{figure.tikz}", "/p", {edge("/p/figure.tikz", IncludeKind::Input)}},
      {"\\input{.hidden}", "/p", {edge("/p/.hidden.tex", IncludeKind::Input)}},
      {"\\import{sections/}{intro}", "/p", {edge("/p/sections/intro.tex", IncludeKind::Import)}},
      {"\\subimport{/abs/dir/}{f}", "/p", {edge("/abs/dir/f.tex", IncludeKind::Subimport)}},
      {"\\import{sections/}", "/p", {edge(std::nullopt, IncludeKind::Import)}},
      {"\\input chapter", "/p", {edge(std::nullopt, IncludeKind::Input)}},
      {"\\input{\\jobname-notes}", "/p", {edge(std::nullopt, IncludeKind::Input)}},
      {"\\documentclass[main.tex]{subfiles}",
       "/p",
       {edge("/p/main.tex", IncludeKind::SubfilesClass)}},
      {"\\documentclass[ main ]{ subfiles }",
       "/p",
       {edge("/p/main.tex", IncludeKind::SubfilesClass)}},
      {"\\documentclass{subfiles}", "/p", {edge(std::nullopt, IncludeKind::SubfilesClass)}},
      {"\\documentclass[a,b]{subfiles}", "/p", {edge(std::nullopt, IncludeKind::SubfilesClass)}},
      {"\\documentclass{article}", "/p", {}},
      {"\\INPUT{x}\\includegraphics{x}", "/p", {}},
      {"\\subfile{c}\\subfileinclude{d}\\loadglsentries{g}",
       "/p",
       {edge("/p/c.tex", IncludeKind::Subfile), edge("/p/d.tex", IncludeKind::SubfileInclude),
        edge("/p/g.tex", IncludeKind::LoadGlsEntries)}},
      {"\\input{chapter}", std::nullopt, {edge("chapter.tex", IncludeKind::Input)}},
      {"\\input{a}\\input{a}",
       "/p",
       {edge("/p/a.tex", IncludeKind::Input), edge("/p/a.tex", IncludeKind::Input)}},
      // Nested in an argument and in a definition body.
      {"\\newcommand\\x{\\input{n}}\\textbf{\\include{m}}",
       "/p",
       {edge("/p/n.tex", IncludeKind::Input), edge("/p/m.tex", IncludeKind::Include)}},
  };
  for (const EdgeCase& c : cases) {
    const testing::Parsed parsed = testing::parse(c.source);
    EXPECT_EQ(include::include_edges(parsed.root(), c.base), c.expected) << c.source;
  }
}

TEST(Paths, LexicalNormalisation) {
  EXPECT_EQ(paths::normalize_lexically("a/./b/../c", std::nullopt), "a/c");
  EXPECT_EQ(paths::normalize_lexically("../x", std::nullopt), "../x");
  // From /p, the first `..` removes p; the second finds only the root and is kept rather than
  // dropped.
  EXPECT_EQ(paths::normalize_lexically("../../x", "/p"), "/../x"); // nothing to remove
  EXPECT_EQ(paths::normalize_lexically("/../x", std::nullopt), "/../x");
  EXPECT_EQ(paths::normalize_lexically("../common", "p/q"), "p/common");
  EXPECT_EQ(paths::normalize_lexically("a/b", std::nullopt), "a/b");
  // Doubled slashes, `.` parts and a trailing slash vanish, so different spellings of a path share
  // one key.
  EXPECT_EQ(paths::key("/p//q/./r/"), "/p/q/r");
  EXPECT_EQ(paths::strip_prefix("/p/q/r.bib", "/p"), "q/r.bib");
  // A prefix has to end at a part boundary: /p is no parent of /pq.
  EXPECT_EQ(paths::strip_prefix("/pq/r.bib", "/p"), std::nullopt);
}

} // namespace
} // namespace quorvel::project
