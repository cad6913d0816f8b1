/*
 * Checks the search for references across files and the highlights within one document. Each test
 * first adds its files to the workspace, then names a cursor by a piece of text and a byte delta
 * into it. The fixtures turn that into request parameters, run the feature on a new snapshot and
 * render every range as a string with zero-based lines and characters. ElementsAre compares these
 * strings in order, so the order of the results is part of what is checked.
 */
#include "lsp/document_highlight.hpp"
#include "lsp/navigation_workspace.hpp"
#include "lsp/references.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NavigationWorkspace;

class References : public ::testing::Test {
protected:
  // The result must be an array even when nothing is found. The delta moves the cursor from the
  // start of the needle: 6 into "\\ref{sec}" is the "e" of the key.
  std::vector<std::string> references(const std::string& name, bool include_declaration,
                                      std::string_view needle, std::size_t delta = 0,
                                      int occurrence = 1) {
    auto params = ws.at(name, needle, delta, occurrence);
    params["context"] = {{"includeDeclaration", include_declaration}};
    const auto result = find_references(ws.snapshot(), ws.open(name), params);
    EXPECT_TRUE(result.is_array());
    return ws.describe_locations(result);
  }
  NavigationWorkspace ws;
};

TEST_F(References, ALabelAcrossTheFilesOfAProject) {
  ws.add("a.tex", "\\documentclass{article}\n\\begin{document}\n\\input{b}\n\\ref{sec}\n"
                  "\\label{sec}\n\\end{document}\n");
  ws.add("b.tex", "\\section{S}\\label{sec} \\cref{x,sec}\n");
  // The range of a label reference is the whole command, not just the key: "\\cref{x,sec}" spans
  // 23 to 35.
  EXPECT_THAT(references("a.tex", false, "\\ref{sec}", 6),
              ElementsAre("a.tex 3:0-3:9", "b.tex 0:23-0:35"));
  // From the definition, with the definitions: each file's references before its labels.
  EXPECT_THAT(references("b.tex", true, "\\label{sec}", 8),
              ElementsAre("a.tex 3:0-3:9", "a.tex 4:0-4:11", "b.tex 0:23-0:35", "b.tex 0:11-0:22"));
}

TEST_F(References, ALabelNobodyReferences) {
  ws.add("a.tex", "\\label{x}\n");
  EXPECT_THAT(references("a.tex", false, "x}"), IsEmpty());
  EXPECT_THAT(references("a.tex", true, "x}"), ElementsAre("a.tex 0:0-0:9"));
}

TEST_F(References, AnEntryKeyListsItsCitationsThenItself) {
  // Citations match the entry whatever their case, but only as whole keys, so "keys" is not
  // listed. A citation is reported as the whole command, the entry as its key alone.
  ws.add("main.tex", "\\bibliography{refs}\n\\cite{Key}\n\\cite{x,key} \\cite{keys}\n");
  ws.add("refs.bib", "@article{KEY, title={T}}\n");
  EXPECT_THAT(references("refs.bib", false, "KEY", 1),
              ElementsAre("main.tex 1:0-1:10", "main.tex 2:0-2:12"));
  EXPECT_THAT(references("refs.bib", true, "KEY", 1),
              ElementsAre("main.tex 1:0-1:10", "main.tex 2:0-2:12", "refs.bib 0:9-0:12"));
  // From a citation, the entries come last.
  EXPECT_THAT(references("main.tex", true, "Key", 1),
              ElementsAre("main.tex 1:0-1:10", "main.tex 2:0-2:12", "refs.bib 0:9-0:12"));
}

TEST_F(References, ACommandAndItsDefinition) {
  // "\\foobar" is a control word of its own and does not count as "\\foo", and the range stops
  // before the braces of "\\foo{}".
  ws.add("main.tex", "\\newcommand{\\foo}{x}\n\\foo \\foo\\foobar\n\\foo{}\n");
  EXPECT_THAT(references("main.tex", false, "\\foo \\foo", 2),
              ElementsAre("main.tex 1:0-1:4", "main.tex 1:5-1:9", "main.tex 2:0-2:4"));
  // Here the definition comes first, in document order, unlike labels and entries, which follow
  // their references.
  EXPECT_THAT(references("main.tex", true, "\\foo \\foo", 2),
              ElementsAre("main.tex 0:12-0:16", "main.tex 1:0-1:4", "main.tex 1:5-1:9",
                          "main.tex 2:0-2:4"));
}

TEST_F(References, AnEnvironmentInTheRelatedDocuments) {
  ws.add("main.tex", "\\usepackage{pkg}\n\\begin{thm}x\\end{thm}\n");
  ws.add("pkg.sty", "\\newenvironment{thm}{}{}\n");
  // The names in \begin and \end are separate references, each reported without its braces. The
  // definition is found in pkg.sty, which the document loads.
  EXPECT_THAT(references("main.tex", false, "thm}x", 1),
              ElementsAre("main.tex 1:7-1:10", "main.tex 1:17-1:20"));
  EXPECT_THAT(references("main.tex", true, "thm}x", 1),
              ElementsAre("main.tex 1:7-1:10", "main.tex 1:17-1:20", "pkg.sty 0:16-0:19"));
}

class Highlight : public ::testing::Test {
protected:
  std::vector<std::string> highlights(const std::string& name, std::string_view needle,
                                      std::size_t delta = 0) {
    const auto result =
        document_highlight(ws.snapshot(), ws.open(name), ws.at(name, needle, delta));
    EXPECT_TRUE(result.is_array());
    std::vector<std::string> described;
    // Highlights carry no URI, so the document's own is supplied. The number appended is the
    // protocol's highlight kind: 1 for text, 2 for read, 3 for write.
    for (const auto& item : result)
      described.push_back(ws.describe(Json(ws.open(name).uri), item["range"]) + " " +
                          std::to_string(item["kind"].get<int>()));
    return described;
  }
  NavigationWorkspace ws;
};

TEST_F(Highlight, KeysAreComparedExactly) {
  ws.add("main.tex", "\\cite{Key} \\cite{key} \\cite{Key}\n\\label{a} \\ref{a}\n");
  // The "key" between the two is left out, although the reference search would treat it as the
  // same entry. In the second check the label counts as a write and the reference as a read.
  EXPECT_THAT(highlights("main.tex", "Key", 1),
              ElementsAre("main.tex 0:6-0:9 2", "main.tex 0:28-0:31 2"));
  EXPECT_THAT(highlights("main.tex", "\\ref{a}", 5),
              ElementsAre("main.tex 1:7-1:8 3", "main.tex 1:15-1:16 2"));
  // The control word of `\cite` is no key: the environment test finds nothing.
  EXPECT_THAT(highlights("main.tex", "\\cite", 2), IsEmpty());
}

TEST_F(Highlight, TheNamesOfAnEnvironment) {
  ws.add("main.tex", "\\begin{itemize}\n\\item \\begin{enumerate}\\item x\\end{enumerate}\n"
                     "\\end{itemize}\n");
  // Only the pair around the cursor's environment is marked, not the nested enumerate. A cursor in
  // the body, as in the check below, finds nothing.
  EXPECT_THAT(highlights("main.tex", "itemize", 2),
              ElementsAre("main.tex 0:7-0:14 1", "main.tex 2:5-2:12 1"));
  EXPECT_THAT(highlights("main.tex", "x\\end"), IsEmpty());
}

TEST_F(Highlight, ABibDocumentHasNone) {
  ws.add("refs.bib", "@article{key, title={T}}\n");
  EXPECT_THAT(highlights("refs.bib", "key", 1), IsEmpty());
}

} // namespace
} // namespace quorvel::lsp
