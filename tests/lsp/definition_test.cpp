/*
 * Asks for the definition under a cursor in small multi-file LaTeX projects and compares the
 * places found. A test adds files to the workspace, and definition() then opens one, finds the
 * cursor from a piece of its text, runs goto_definition on a snapshot and renders the answer as
 * "file line:column-line:column". Files must be added before the request, since it works on the
 * snapshot taken then. Two tests build the request themselves, to vary the open text or the
 * position encoding.
 */
#include "lsp/definition.hpp"
#include "lsp/navigation_workspace.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NavigationWorkspace;

// With the installation switched off, results depend on the files a test adds and not on the
// machine it runs on.
TexmfConfig disabled_texmf() {
  TexmfConfig config;
  config.enabled = false;
  return config;
}

class Definition : public ::testing::Test {
protected:
  // The cursor is delta characters into the given occurrence of needle, so a test can aim at the
  // control word or at the argument of the same command.
  std::vector<std::string> definition(const std::string& name, std::string_view needle,
                                      std::size_t delta = 0, int occurrence = 1) {
    const auto result = goto_definition(ws.snapshot(), ws.open(name),
                                        ws.at(name, needle, delta, occurrence), disabled_texmf());
    // A request without a result must still be an array. A null answer would fail here even where
    // a test expects nothing.
    EXPECT_TRUE(result.is_array());
    return ws.describe_locations(result);
  }
  NavigationWorkspace ws;
};

TEST_F(Definition, ALabelDefinedInTwoFilesOfTheProjectGivesBoth) {
  ws.add("main.tex", "\\documentclass{article}\n\\begin{document}\n\\input{a}\n\\input{b}\n"
                     "See \\ref{sec}.\n\\end{document}\n");
  ws.add("a.tex", "\\section{A}\\label{sec}\n\\label{sec}\n");
  ws.add("b.tex", "text\n\\label{sec}\n");
  // Offset 6 in \ref{sec} is the e of the key. The ranges cover the whole \label command:
  // \section{A} takes 11 characters, so the first label runs from 11 to 22.
  EXPECT_THAT(definition("main.tex", "\\ref{sec}", 6),
              ElementsAre("a.tex 0:11-0:22", "a.tex 1:0-1:11", "b.tex 1:0-1:11"));
  // On the control word of the reference too.
  EXPECT_THAT(definition("main.tex", "\\ref{sec}", 1), ::testing::SizeIs(3));
}

TEST_F(Definition, ACiteKeyFindsItsEntriesWhateverTheirCase) {
  ws.add("main.tex", "\\documentclass{article}\n\\bibliography{refs}\n\\begin{document}\n"
                     "\\cite{Key} \\cite{key,other}\n\\end{document}\n");
  ws.add("refs.bib", "@article{KEY,\n  title={T}\n}\n@book{other, title={O}}\n@misc{unused}\n");
  EXPECT_THAT(definition("main.tex", "\\cite{Key}", 7), ElementsAre("refs.bib 0:9-0:12"));
  // Offset 2 is in the control word, which stands for all keys of the command. With one key the
  // answer equals that for the key itself.
  EXPECT_THAT(definition("main.tex", "\\cite{Key}", 2), ElementsAre("refs.bib 0:9-0:12"));
  EXPECT_THAT(definition("main.tex", "\\cite{key,other}", 2),
              ElementsAre("refs.bib 0:9-0:12", "refs.bib 3:6-3:11"));
}

TEST_F(Definition, ACommandIsFoundInTheLoadedPackageNotInUnrelatedFiles) {
  ws.add("main.tex", "\\documentclass{article}\n\\usepackage{mypkg}\n\\begin{document}\n"
                     "\\foo\n\\end{document}\n");
  ws.add("mypkg.sty", "\\ProvidesPackage{mypkg}\n\\newcommand{\\foo}{x}\n");
  ws.add("other.tex", "\\newcommand{\\foo}{y}\n");
  // The \foo in other.tex has the same name, but main.tex neither loads nor inputs that file, so
  // it must not appear.
  EXPECT_THAT(definition("main.tex", "\\foo\n", 2), ElementsAre("mypkg.sty 1:12-1:16"));
  // From the package's own definition, the same place.
  EXPECT_THAT(definition("mypkg.sty", "\\foo", 1), ElementsAre("mypkg.sty 1:12-1:16"));
}

TEST_F(Definition, BeginAndItsBracesMeanTheEnvironment) {
  ws.add("main.tex", "\\newenvironment{proof}{}{}\n\\newcommand{\\begin}{}\n"
                     "\\begin{proof}x\\end{proof}\n");
  EXPECT_THAT(definition("main.tex", "\\begin{proof}", 1), ElementsAre("main.tex 0:16-0:21"));
  EXPECT_THAT(definition("main.tex", "\\begin{proof}", 9), ElementsAre("main.tex 0:16-0:21"));
  EXPECT_THAT(definition("main.tex", "\\end{proof}", 6), ElementsAre("main.tex 0:16-0:21"));
}

TEST_F(Definition, FallsBackToTheFileOfADocumentLink) {
  ws.add("main.tex", "\\input{chapter}\n\\input{missing}\n\\undefinedcmd\n");
  ws.add("chapter.tex", "Chapter.\n");
  // A file target has no range of its own, so it is given as an empty range at the start of the
  // file.
  EXPECT_THAT(definition("main.tex", "chapter}", 3), ElementsAre("chapter.tex 0:0-0:0"));
  // The link has no file: nothing.
  EXPECT_THAT(definition("main.tex", "missing", 2), IsEmpty());
  // A user command nobody defines, with no link at the cursor.
  EXPECT_THAT(definition("main.tex", "\\undefinedcmd", 3), IsEmpty());
  // The control word of `\input` is not part of its link.
  EXPECT_THAT(definition("main.tex", "\\input{chapter}", 2), IsEmpty());
}

TEST_F(Definition, AnUnsavedTextIsParsedAsTheEditorShowsIt) {
  // The stored text defines \foo but does not use it; the use is in the open text alone.
  ws.add("main.tex", "\\newcommand{\\foo}{x}\n");
  const std::string open = "\\newcommand{\\foo}{x}\n\\foo\n";
  auto request = ws.open("main.tex", open);
  // rfind picks the use on the second line instead of the definition, and the added 1 puts the
  // cursor just after the backslash.
  const auto position = request.buffer->position_of(open.rfind("\\foo") + 1);
  const auto result = goto_definition(
      ws.snapshot(), request,
      Json{{"position", {{"line", position.line}, {"character", position.character}}}},
      disabled_texmf());
  EXPECT_THAT(ws.describe_locations(result), ElementsAre("main.tex 0:12-0:16"));
}

TEST_F(Definition, RangesInOtherFilesCountTheNegotiatedUnits) {
  ws.add("main.tex", "\\input{b}\n\\ref{sec}\n");
  // Before the label stand a two-byte letter, a four-byte emoji and a space. In UTF-16 that is 1 +
  // 2 + 1 = 4 units, in UTF-8 2 + 4 + 1 = 7, and the 11 characters of \label{sec} give the ends 15
  // and 18.
  ws.add("b.tex", "\xC3\xA9\xF0\x9F\x98\x80 \\label{sec}\n");
  for (const auto& [encoding, expected] :
       {std::pair(text::PositionEncoding::Utf16, "b.tex 0:4-0:15"),
        std::pair(text::PositionEncoding::Utf8, "b.tex 0:7-0:18")}) {
    const auto request = ws.open("main.tex", std::nullopt, encoding);
    const auto result =
        goto_definition(ws.snapshot(), request, ws.at("main.tex", "sec"), disabled_texmf());
    EXPECT_THAT(ws.describe_locations(result), ElementsAre(expected));
  }
}

TEST_F(Definition, AnEntryKeyOfABibDocumentFindsNothing) {
  ws.add("main.tex", "\\bibliography{refs}\n\\cite{key}\n");
  ws.add("refs.bib", "@article{key, title={T}}\n");
  // The cursor is already on the entry's key, and the \cite in main.tex is not offered as a
  // definition.
  EXPECT_THAT(definition("refs.bib", "key", 1), IsEmpty());
}

} // namespace
} // namespace quorvel::lsp
