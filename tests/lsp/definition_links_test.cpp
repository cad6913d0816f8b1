/*
 * Turns LaTeX snippets into file links and checks what is clickable and where it leads. A test
 * writes files into a temporary tree or fills an index, then passes a text to links(), which
 * parses it and gives file_links the syntax, the tree's root and the index. Files and index
 * entries must be in place before links() runs, because names are resolved during that call.
 */
#include "discovery/temp_tree.hpp"
#include "document/parse_document.hpp"
#include "lsp/document_links.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using ::testing::ElementsAre;

class DefinitionLinks : public ::testing::Test {
protected:
  // Each link as "clickable text -> file name".
  std::vector<std::string> links(const std::string& text) {
    const auto parsed = document::parse_document(text);
    std::vector<std::string> result;
    for (const auto& link : file_links(parsed.syntax(), tree.root().string(), index)) {
      std::string target = link.target;
      const auto prefix = tree.root().string() + "/";
      // Index hits such as /texmf/article.cls lie outside the tree and keep their full path, so an
      // expectation shows where a name was found.
      if (target.starts_with(prefix)) target = target.substr(prefix.size());
      result.push_back(text.substr(link.range.start(), link.range.len()) + " -> " + target);
    }
    return result;
  }
  quorvel::testing::TempTree tree;
  project::texmf::TexmfIndex index;
};

TEST_F(DefinitionLinks, NamesResolveBesideTheDocument) {
  tree.write("chapter1.tex");
  tree.write("data.old");
  tree.write("mypkg.dtx");
  tree.write("amsmath.sty");
  tree.write("plot.png");
  tree.write("plot.pdf");
  tree.write("sub/part.tex");
  tree.write("main.tex");
  // The range keeps the blanks inside the braces, while the lookup ignores them. The name data
  // gets no link, as a file data.old does not answer for it.
  EXPECT_THAT(links("\\input{ chapter1 }\\input{chapter1.tex}\\input{data.old}\\input{data}"),
              ElementsAre(" chapter1  -> chapter1.tex", "chapter1.tex -> chapter1.tex",
                          "data.old -> data.old"));
  EXPECT_THAT(links("\\usepackage{amsmath, mypkg,missing}\\includegraphics[w=1]{plot}"),
              ElementsAre("amsmath -> amsmath.sty", "mypkg -> mypkg.dtx", "plot -> plot.pdf"));
  EXPECT_THAT(links("\\subimport{sub/}{part}\\input{\\jobname}"),
              ElementsAre("part -> sub/part.tex"));
  EXPECT_THAT(links("\\documentclass[main]{subfiles}"), ElementsAre("main -> main.tex"));
}

TEST_F(DefinitionLinks, OnlyBareNamesAreLookedUpInTheInstallation) {
  index.files = {{"article.cls", "/texmf/article.cls"}, {"intro.tex", "/texmf/intro.tex"}};
  // With the directory part in sub/intro, the indexed intro.tex is not used.
  EXPECT_THAT(links("\\documentclass{article}\\input{sub/intro}"),
              ElementsAre("article -> /texmf/article.cls"));
}

} // namespace
} // namespace quorvel::lsp
