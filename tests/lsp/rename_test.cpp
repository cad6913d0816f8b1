/*
 * Checks renaming of labels, citation keys, commands and environments, and the prepare step that
 * reports which name would be renamed. The fixture places the cursor by a piece of text, runs the
 * request on a new snapshot of the workspace and renders the edits as strings grouped by file. A
 * refused rename answers null, which the rendering turns into an empty list, so refusals are
 * tested on the raw result.
 */
#include "lsp/navigation_workspace.hpp"
#include "lsp/prepare_rename.hpp"
#include "lsp/rename.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NavigationWorkspace;

class Rename : public ::testing::Test {
protected:
  Json rename_at(const std::string& name, const std::string& new_name, std::string_view needle,
                 std::size_t delta = 0) {
    auto params = ws.at(name, needle, delta);
    params["newName"] = new_name;
    return rename(ws.snapshot(), ws.open(name), params);
  }
  std::vector<std::string> edits(const std::string& name, const std::string& new_name,
                                 std::string_view needle, std::size_t delta = 0) {
    return ws.describe_edit(rename_at(name, new_name, needle, delta));
  }
  // Gives the range and the current name as one string, or nothing when the server answers null
  // because the cursor is on no renameable name.
  std::optional<std::string> prepare(const std::string& name, std::string_view needle,
                                     std::size_t delta = 0) {
    const auto result = prepare_rename(ws.snapshot(), ws.open(name), ws.at(name, needle, delta));
    if (result.is_null()) return std::nullopt;
    return ws.describe(Json(ws.open(name).uri), result["range"]) + " " +
           result["placeholder"].get<std::string>();
  }
  NavigationWorkspace ws;
};

TEST_F(Rename, ALabelAcrossTheProjectNamesOnly) {
  ws.add("a.tex", "\\documentclass{article}\n\\input{b}\n\\ref{sec}\n\\label{sec}\n");
  ws.add("b.tex", "\\cref{x,sec} \\ref{sec}\n");
  // Only the key inside the braces is replaced, so the other key in "\\cref{x,sec}" stays as it
  // is.
  EXPECT_THAT(edits("a.tex", "chap", "{sec}", 2),
              ElementsAre("a.tex 2:5-2:8 -> chap", "a.tex 3:7-3:10 -> chap",
                          "b.tex 0:8-0:11 -> chap", "b.tex 0:18-0:21 -> chap"));
  // On the control word of `\ref`, outside its braces: nothing to rename.
  EXPECT_TRUE(rename_at("a.tex", "chap", "\\ref", 1).is_null());
  EXPECT_EQ(prepare("a.tex", "\\label{sec}", 8), "a.tex 3:7-3:10 sec");
}

TEST_F(Rename, ACiteKeyInEveryCaseAndItsEntry) {
  // All three spellings of the key become "New", in the citations and in the entry. The key "b" is
  // untouched in both files.
  ws.add("main.tex", "\\bibliography{refs}\n\\cite{RefA} \\cite{refa,b}\n");
  ws.add("refs.bib", "@article{REFA, title={T}}\n@book{b, title={B}}\n");
  EXPECT_THAT(edits("main.tex", "New", "RefA", 1),
              ElementsAre("main.tex 1:6-1:10 -> New", "main.tex 1:18-1:22 -> New",
                          "refs.bib 0:9-0:13 -> New"));
}

TEST_F(Rename, ACiteKeyAlsoFollowsOtherDocumentsOfTheSameBibliography) {
  // Renaming the entry key in a shared bibliography must not leave another document citing a
  // key that is gone.
  ws.add("main.tex", "\\bibliography{refs}\n\\cite{refa}\n");
  ws.add("other.tex", "\\bibliography{refs}\n\\cite{REFA}\n");
  // This file cites the same key but names no bibliography, so its citation does not belong to the
  // entry and must stay unchanged.
  ws.add("alone.tex", "\\cite{refa}\n");
  ws.add("refs.bib", "@article{RefA, title={T}}\n");
  EXPECT_THAT(edits("main.tex", "k2", "refa", 1),
              ElementsAre("main.tex 1:6-1:10 -> k2", "other.tex 1:6-1:10 -> k2",
                          "refs.bib 0:9-0:13 -> k2"));
}

TEST_F(Rename, AnEntryKeyFromItsBibFile) {
  ws.add("main.tex", "\\bibliography{refs}\n\\cite{refa}\n");
  ws.add("other.tex", "\\bibliography{refs}\n\\cite{REFA}\n");
  ws.add("alone.tex", "\\cite{refa}\n");
  ws.add("refs.bib", "@article{RefA, title={T}}\n");
  // Starting from the entry gives the same edits as starting from a citation.
  EXPECT_THAT(edits("refs.bib", "k2", "RefA", 2),
              ElementsAre("main.tex 1:6-1:10 -> k2", "other.tex 1:6-1:10 -> k2",
                          "refs.bib 0:9-0:13 -> k2"));
  EXPECT_EQ(prepare("refs.bib", "RefA"), "refs.bib 0:9-0:13 RefA");
  // A field name is not an entry key and cannot be renamed.
  EXPECT_FALSE(prepare("refs.bib", "title"));
}

TEST_F(Rename, NewNamesThatWouldBreakTheBracesAreRefused) {
  ws.add("a.tex", "\\label{x}\\ref{x}\n");
  // A comma would split the name into two keys, a brace would unbalance the group, and # and %
  // have a special meaning in TeX. Empty names and names of blanks alone are refused too.
  for (const std::string bad : {"a,b", "a}", "{a", "a#", "50%", "   ", ""})
    EXPECT_TRUE(rename_at("a.tex", bad, "x}").is_null()) << bad;
  // A leading blank is accepted and written as given, hence the two spaces after the arrow.
  EXPECT_THAT(edits("a.tex", " x", "x}"),
              ElementsAre("a.tex 0:7-0:8 ->  x", "a.tex 0:14-0:15 ->  x"));
}

TEST_F(Rename, ACommandKeepsItsBackslash) {
  // The files form a chain: main.tex loads user.sty, which loads my.sty. Renaming in my.sty must
  // therefore also reach the use in user.sty.
  ws.add("main.tex", "\\usepackage{user}\n\\foo\n");
  ws.add("user.sty", "\\RequirePackage{my}\n\\my@cmd\n");
  ws.add("my.sty", "\\newcommand{\\my@cmd}{x}\n\\newcommand{\\foo}{\\my@cmd}\n");
  // The ranges start after the backslash, so the new name is written without one. Both spellings
  // of the new name below give these same edits.
  const std::vector<std::string> expected{
      "my.sty 0:13-0:19 -> new@cmd", "my.sty 1:19-1:25 -> new@cmd", "user.sty 1:1-1:7 -> new@cmd"};
  EXPECT_EQ(edits("my.sty", "\\new@cmd", "\\my@cmd", 2), expected);
  EXPECT_EQ(edits("my.sty", "new@cmd", "\\my@cmd", 2), expected);
  // "\\foo" is used in a .tex file, where @ is not a letter by default, so "\\foo@bar" would be
  // read as "\\foo" followed by text. A digit never belongs to a control word, which rules out
  // "foo2".
  EXPECT_TRUE(rename_at("main.tex", "foo@bar", "\\foo", 1).is_null());
  EXPECT_TRUE(rename_at("main.tex", "foo2", "\\foo", 1).is_null());
  EXPECT_EQ(prepare("main.tex", "\\foo", 1), "main.tex 1:1-1:4 foo");
}

TEST_F(Rename, ACommandWithoutUserDefinitionIsNotRenamed) {
  ws.add("main.tex", "\\section{A}\n");
  // No file of the workspace defines "\\section", so there is no definition that could be renamed
  // along with its use.
  EXPECT_TRUE(rename_at("main.tex", "chapter", "\\section", 1).is_null());
  EXPECT_FALSE(prepare("main.tex", "\\section", 1));
}

TEST_F(Rename, AnEnvironmentAndItsDefinition) {
  ws.add("main.tex", "\\begin{proof}a\\end{proof}\n\\newenvironment{proof}{}{}\n"
                     "\\begin{proof}b\\end{proof}\n");
  // Every \begin and \end of the name changes together with the definition, including the pair
  // that stands before it.
  EXPECT_THAT(edits("main.tex", "pf", "proof}b", 1),
              ElementsAre("main.tex 0:7-0:12 -> pf", "main.tex 0:19-0:24 -> pf",
                          "main.tex 1:16-1:21 -> pf", "main.tex 2:7-2:12 -> pf",
                          "main.tex 2:19-2:24 -> pf"));
  EXPECT_TRUE(rename_at("main.tex", "p}f", "proof}b", 1).is_null());
  // The cursor is on the control word "\\end", not on the name, and the name in its braces is
  // still found.
  EXPECT_EQ(prepare("main.tex", "\\end{proof}", 2), "main.tex 0:19-0:24 proof");
}

} // namespace
} // namespace quorvel::lsp
