/*
 * Checks what is derived from the edges between documents: the include and package graphs, the
 * labels and citations shared by documents that includes join, and the test for a document root. A
 * graph is built first and handed to `resolve` with one record per document, so the answer for a
 * path depends on its whole group. Paths in the graphs are plain strings; no file is written.
 */
#include "project/citations.hpp"
#include "project/graph.hpp"
#include "project/labels.hpp"
#include "project_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::project {
namespace {

using include::IncludeEdgeKey;
using include::IncludeKind;
using package::PackageEdgeKey;
using package::PackageEdgeKind;

IncludeEdgeKey input(std::optional<std::string> target) {
  return {std::move(target), IncludeKind::Input};
}

labels::Names names(std::initializer_list<const char*> list) {
  labels::Names out;
  for (const char* name : list)
    out.emplace_back(name);
  return out;
}

TEST(IncludeGraph, ResolvesAgainstInputsOnly) {
  const graph::IncludeGraph graph = graph::build_include_graph({
      {"/p/main.tex", {input("/p/chapter.tex"), input("/p/missing.tex"), input(std::nullopt)}},
      {"/p/chapter.tex", {input("/p/./main.tex")}},
      {"/p/self.tex", {input("/p/self.tex")}},
  });
  // Of the three targets only chapter.tex is among the given documents. The other two make no edge
  // and go to `unresolved` in source order, the unreadable one still as std::nullopt.
  ASSERT_EQ(graph.edges.find("/p/main.tex")->size(), 1u);
  EXPECT_EQ(graph.unresolved.size(), 2u);
  EXPECT_EQ(graph.unresolved[0].target, "/p/missing.tex");
  EXPECT_EQ(graph.unresolved[1].target, std::nullopt);
  // The target `/p/./main.tex` is matched in normalised form. Cycles are kept: main and chapter
  // include each other, and self.tex is listed as its own includer.
  EXPECT_EQ(*graph.included_by.find("/p/main.tex"), std::vector<std::string>{"/p/chapter.tex"});
  EXPECT_EQ(*graph.included_by.find("/p/self.tex"), std::vector<std::string>{"/p/self.tex"});
}

TEST(PackageGraph, DtxFallbackAndScopeOrder) {
  const auto use = [](std::string target) {
    return PackageEdgeKey{std::move(target), PackageEdgeKind::UsePackage};
  };
  const graph::PackageGraph graph = graph::build_package_graph({
      {"/p/doc.tex", {use("/p/a.sty"), use("/p/mypkg.sty"), use("/p/none.sty")}},
      {"/p/a.sty", {use("/p/b.sty")}},
      {"/p/b.sty", {use("/p/c.sty"), use("/p/a.sty")}},
      {"/p/c.sty", {}},
      {"/p/mypkg.dtx", {}},
  });
  const auto& edges = *graph.edges.find("/p/doc.tex");
  ASSERT_EQ(edges.size(), 2u); // none.sty is dropped
  EXPECT_EQ(edges[1].target, "/p/mypkg.dtx");
  // Packages come after those they load: from doc.tex the walk goes a, b, c, so c is listed first,
  // then b, whose edge back to a is not followed again, then a, and last mypkg. The starting file
  // is left out, which is why the next call, made from a.sty, does not list a.sty.
  EXPECT_EQ(graph::packages_in_scope(graph, "/p/doc.tex"),
            (std::vector<std::string>{"/p/c.sty", "/p/b.sty", "/p/a.sty", "/p/mypkg.dtx"}));
  EXPECT_EQ(graph::packages_in_scope(graph, "/p/a.sty"),
            (std::vector<std::string>{"/p/c.sty", "/p/b.sty"}));
}

TEST(ResolvedLabels, GroupsFollowIncludes) {
  const graph::IncludeGraph graph = graph::build_include_graph({
      {"/p/main.tex", {input("/p/b.tex"), input("/p/a.tex")}},
      {"/p/a.tex", {}},
      {"/p/b.tex", {}},
      {"/p/lone.tex", {}},
  });
  const ResolvedLabels labels = labels::resolve(
      {
          {"/p/main.tex", {}, {}, true},
          {"/p/a.tex", names({"sec:a", "twice"}), {}, false},
          {"/p/b.tex", names({"twice"}), names({"sec:a"}), false},
          {"/p/lone.tex", names({"sec:a"}), {}, false},
      },
      graph);
  // sec:a is defined in a.tex and referenced in b.tex, which are joined only through main.tex, yet
  // all three get the same answers. The count stays 1 because the definition in lone.tex belongs
  // to another group.
  for (const char* path : {"/p/main.tex", "/p/a.tex", "/p/b.tex"}) {
    EXPECT_EQ(labels.definitions(path, "sec:a").size(), 1u) << path;
    EXPECT_TRUE(labels.is_referenced(path, "sec:a")) << path;
    EXPECT_TRUE(labels.is_in_project(path));
    EXPECT_TRUE(labels.has_document_root(path));
  }
  // The result is sorted by path, not by include order, which would put b.tex before a.tex.
  EXPECT_EQ(labels.project_documents("/p/b.tex"),
            (std::vector<std::string>{"/p/a.tex", "/p/b.tex", "/p/main.tex"}));
  const auto twice = labels.definitions("/p/main.tex", "twice");
  EXPECT_EQ(std::vector<std::string>(twice.begin(), twice.end()),
            (std::vector<std::string>{"/p/a.tex", "/p/b.tex"}));
  EXPECT_FALSE(labels.is_referenced("/p/lone.tex", "sec:a"));
  EXPECT_FALSE(labels.has_document_root("/p/lone.tex"));
  EXPECT_TRUE(labels.definitions("/p/unknown.tex", "sec:a").empty());
  EXPECT_FALSE(labels.is_in_project("/p/unknown.tex"));
}

TEST(ResolvedLabels, AnUnresolvedIncludeOpensTheGroup) {
  const graph::IncludeGraph graph = graph::build_include_graph({
      {"/p/main.tex", {input("/p/a.tex"), input("/elsewhere/x.tex")}},
      {"/p/a.tex", {}},
  });
  const ResolvedLabels labels =
      labels::resolve({{"/p/main.tex", {}, {}, true}, {"/p/a.tex", {}, {}, false}}, graph);
  // a.tex has no open include itself; the one in main.tex is enough to take the whole group out of
  // the project state.
  EXPECT_FALSE(labels.is_in_project("/p/a.tex"));
  const ResolvedLabels empty = labels::resolve({}, graph::build_include_graph({}));
  EXPECT_TRUE(empty.groups().empty());
}

TEST(DocumentRoot, AnyDocumentclassOrDocumentEnvironment) {
  EXPECT_TRUE(is_document_root(testing::parse("\\documentclass{article}").root()));
  EXPECT_TRUE(is_document_root(testing::parse("\\begin{document}\\end{document}").root()));
  // A class command counts even inside a definition body, so the search must go below the top
  // level of the tree.
  EXPECT_TRUE(is_document_root(testing::parse("\\newcommand\\x{\\documentclass{a}}").root()));
  EXPECT_FALSE(
      is_document_root(testing::parse("\\section{A}\\begin{itemize}\\end{itemize}").root()));
}

TEST(ResolvedCitations, GroupsKeysAndFlags) {
  const testing::Parsed parsed =
      testing::parse("\\bibliography{refs, more}\\bibliography{ , }\\addbibresource{ refs.bib}"
                     "\\addbibresource[datatype=bibtex]{refs.bib}");
  const auto resources = citations::bibliography_resources(parsed.root(), "/p");
  // `\bibliography` splits at commas, trims each name and adds `.bib`; its list of blanks gives a
  // single std::nullopt. `\addbibresource` keeps the space in its argument, so " refs.bib" stays a
  // different path from refs.bib.
  EXPECT_EQ(resources,
            (std::vector<std::optional<std::string>>{"/p/refs.bib", "/p/more.bib", std::nullopt,
                                                     "/p/ refs.bib", "/p/refs.bib"}));

  const graph::IncludeGraph graph = graph::build_include_graph({
      {"/p/main.tex", {input("/p/chapter.tex")}},
      {"/p/chapter.tex", {}},
      {"/q/other.tex", {}},
  });
  citations::BibliographyNames names;
  names["/p/refs.bib"] = {"Ref42"};
  names["/data/shared.bib"] = {"Shared"};
  citations::BibliographyAliases aliases;
  // other.tex names the file by its /q path while the keys are stored under /data; the alias has
  // to be followed for `shared` to be found.
  aliases["/q/shared.bib"] = "/data/shared.bib";
  const ResolvedCitations resolved = citations::resolve(
      {
          {"/p/main.tex", {"/p/refs.bib"}, false, true},
          {"/p/chapter.tex", {}, false, false},
          {"/q/other.tex", {"/q/shared.bib", std::nullopt}, true, false},
      },
      graph, names, aliases);
  // chapter.tex lists no bibliography and takes refs.bib from main.tex, which includes it. Keys
  // compare without regard to case: Ref42 answers to ref42 and REF42.
  EXPECT_TRUE(resolved.is_defined("/p/chapter.tex", "ref42"));
  EXPECT_TRUE(resolved.is_defined("/p/chapter.tex", "REF42"));
  EXPECT_FALSE(resolved.is_defined("/p/chapter.tex", "shared"));
  EXPECT_TRUE(resolved.resources_resolved("/p/chapter.tex"));
  EXPECT_TRUE(resolved.has_document_root("/p/chapter.tex"));
  EXPECT_TRUE(resolved.is_defined("/q/other.tex", "shared"));
  // One unreadable resource leaves the document unresolved, although its other resource was found
  // and defines `shared`.
  EXPECT_FALSE(resolved.resources_resolved("/q/other.tex"));
  EXPECT_TRUE(resolved.cites_all("/q/other.tex"));
  EXPECT_EQ(resolved.documents("/p/refs.bib"),
            (std::vector<std::string>{"/p/chapter.tex", "/p/main.tex"}));
  EXPECT_TRUE(resolved.documents("/p/unused.bib").empty());
  EXPECT_TRUE(resolved.project_documents("/p/refs.bib").empty());
}

} // namespace
} // namespace quorvel::project
