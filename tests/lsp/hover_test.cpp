// textDocument/hover over package metadata, commands, environments, package names, citations
// and labels, against a workspace database.
#include "hover_fixture.hpp"
#include "lsp/hover.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using testing::marked;
using testing::open_request;
using testing::TempDir;

// A workspace of files (`|` marks the cursor in the hovered one) and the hover there.
class HoverTest : public ::testing::Test {
protected:
  // Puts a file in the database only, not on disk. Tests that need a file on disk use
  // `dir_.write`.
  void add(std::string_view name, std::string_view text) {
    db_.set_file_text(dir_.file(name), std::string(text));
  }

  // The hover text at the mark of `with_mark`, the document `name` holding that text in the
  // database too.
  std::optional<HoverText> hover_in(std::string_view name, std::string_view with_mark) {
    // The database gets the text without its mark, so it agrees with the open document and the
    // offset fits both.
    const auto doc = marked(with_mark);
    add(name, doc.text);
    return hover_open(name, doc.text, doc.offset);
  }

  // The hover text at an offset of an open text (not necessarily the database's).
  std::optional<HoverText> hover_open(std::string_view name, const std::string& text,
                                      std::size_t offset) {
    // Uses the same path as `add`, which is how the open text and the database's file are known to
    // be one document. The snapshot is taken here, so it sees every `add` made before the call.
    const DocumentRequest request = open_request(dir_.file(name), text);
    const incremental::Snapshot snapshot = db_.snapshot();
    auto found = hover_in_snapshot(snapshot, request, offset, build_);
    if (!found) return std::nullopt;
    // Map the answer back to bytes for the comparisons.
    const auto& mapper = request.buffer->mapper();
    // The answer holds lines and characters in the request's encoding, UTF-16 by default. Turning
    // them back into byte offsets lets the tests compare ranges with positions in the source
    // string.
    return HoverText{found->markdown,
                     tree::TextRange(static_cast<tree::TextSize>(mapper.offset_of(
                                         found->range.start.line, found->range.start.character)),
                                     static_cast<tree::TextSize>(mapper.offset_of(
                                         found->range.end.line, found->range.end.character)))};
  }

  // The placeholder text keeps a missing hover apart from an empty one and shows up readably in a
  // failed comparison.
  std::string markdown_in(std::string_view name, std::string_view with_mark) {
    auto found = hover_in(name, with_mark);
    return found ? found->markdown : "<no hover>";
  }

  TempDir dir_;
  incremental::IncrementalDb db_;
  BuildSettings build_;
};

TEST_F(HoverTest, PackageMetadataCommands) {
  const std::string source = "\\NeedsTeXFormat{LaTeX2e}[2020/10/01]\n"
                             "\\ProvidesPackage{mypkg}[2024/01/02 v1.2 A test\n   package]\n"
                             "\\DeclareOption{draft}{}\n"
                             "\\DeclareOption*{}\n"
                             "\\ProcessOptions\\relax\n"
                             "\\ExecuteOptions{draft}\n"
                             "\\ProvidesPackage{again}\n";
  // Puts the mark two bytes into an occurrence of `word`, just after the backslash and first
  // letter. `skip` passes over earlier occurrences: `\DeclareOption` with 1 finds the starred
  // form. The word must occur often enough, since the search result is not checked.
  const auto at = [&](std::string_view word, std::size_t skip = 0) {
    std::size_t found = source.find(word);
    while (skip-- > 0)
      found = source.find(word, found + 1);
    std::string with_mark = source;
    with_mark.insert(found + 2, "|");
    return markdown_in("mypkg.sty", with_mark);
  };
  EXPECT_EQ(at("\\NeedsTeXFormat"), "**Requires format** `LaTeX2e` (2020/10/01)");
  // The bracket text is split into date and version, the version losing its `v`, and is then
  // repeated in full below. There the line break and indentation inside it shrink to one space.
  EXPECT_EQ(at("\\ProvidesPackage"), "**Provides package** `mypkg` — version 1.2 (2024/01/02)"
                                     "\n\n2024/01/02 v1.2 A test package");
  EXPECT_EQ(at("\\DeclareOption"), "**Declares option** `draft`");
  EXPECT_EQ(at("\\DeclareOption", 1), "**Default option handler** (`\\DeclareOption*`)");
  EXPECT_EQ(at("\\ProcessOptions"),
            "**Processes package options** — recognized, never executed by quorvel");
  EXPECT_EQ(at("\\ExecuteOptions"),
            "**Executes default options** — recognized, never executed by quorvel");
  // The second \ProvidesPackage has no record of its own: it is an ordinary command.
  EXPECT_EQ(at("\\ProvidesPackage", 1),
            "```latex\n\\ProvidesPackage{}[]\n```\ncommand · 1 required, 1 optional arguments");
}

TEST_F(HoverTest, ProvidesWithDateOrVersionAlone) {
  // The heading changes with what the brackets hold: a date alone follows the dash directly, a
  // version alone has no parentheses after it, and without brackets the dash is left out as well.
  EXPECT_EQ(markdown_in("a.cls", "\\Provides|Class{a}[2024/05/06]"),
            "**Provides class** `a` — 2024/05/06\n\n2024/05/06");
  EXPECT_EQ(markdown_in("b.sty", "\\Provides|File{b.cfg}[v3]"),
            "**Provides file** `b.cfg` — version 3\n\nv3");
  EXPECT_EQ(markdown_in("c.sty", "\\Provides|Package{c}"), "**Provides package** `c`");
}

TEST_F(HoverTest, CommandAndEnvironmentNames) {
  const auto section = hover_in("a.tex", "\\sec|tion{Intro}");
  ASSERT_TRUE(section);
  EXPECT_EQ(section->markdown, "```latex\n\\section[]{}\n```\n"
                               "command · sectioning level 2 · 1 required, 1 optional arguments");
  // The range covers the control word with its backslash, 8 bytes, and not the argument.
  EXPECT_EQ(section->range, tree::TextRange(0, 8));

  // Between the control word and its brace, the control word (ending there) comes first.
  const auto use = hover_in("b.tex", "\\usepackage|{amsmath}");
  ASSERT_TRUE(use);
  EXPECT_TRUE(use->markdown.starts_with("```latex\n\\usepackage[]{}\n")) << use->markdown;

  const std::string text = "\\begin{itemize}\n\\item x\n\\end{itemize}\n";
  // Both names of the environment must answer. Offset 9 is two bytes into the first `itemize`, as
  // `\begin{` takes 7, and the last occurrence belongs to `\end`.
  for (const std::size_t offset : {std::size_t{9}, text.rfind("itemize") + 3}) {
    add("c.tex", text);
    const auto environment = hover_open("c.tex", text, offset);
    ASSERT_TRUE(environment) << offset;
    EXPECT_EQ(environment->markdown,
              "```latex\n\\begin{itemize} … \\end{itemize}\n```\nenvironment · list");
    // The range is the name alone, 7 bytes, without braces or command.
    EXPECT_EQ(environment->range.len(), 7u);
  }

  // An unknown command and plain text give no hover at all, not an empty one.
  EXPECT_FALSE(hover_in("d.tex", "\\noSuch|CommandAnywhere"));
  EXPECT_FALSE(hover_in("e.tex", "plain te|xt"));
}

TEST_F(HoverTest, UserDefinitionsInTheOpenText) {
  const auto doc = marked("\\newcommand{\\greet}[2]{hi #2}\n\\gre|et{you}{me}\n");
  // The database holds an older text: the open one is analysed itself.
  add("a.tex", "old");
  // Calls `hover_open` directly, because `hover_in` would replace the old text in the database and
  // the test would prove nothing.
  const auto found = hover_open("a.tex", doc.text, doc.offset);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->markdown,
            "```latex\n\\greet{}{}\n```\nuser-defined command · 2 required arguments");
}

TEST_F(HoverTest, PackageAndClassNames) {
  const auto amsmath = hover_in("a.tex", "\\usepackage{amsmath|, tikz}");
  ASSERT_TRUE(amsmath);
  EXPECT_EQ(amsmath->markdown, "**`amsmath`** — package\n\nAMS math features\n\n"
                               "[Documentation](https://texdoc.org/pkg/amsmath) · "
                               "[CTAN](https://ctan.org/pkg/amsmath)");
  EXPECT_EQ(amsmath->range, tree::TextRange(12, 19));
  // Range ends count: the end of a name still hovers it; just after the comma is no name.
  EXPECT_FALSE(hover_in("a.tex", "\\usepackage{amsmath,| tikz}"));
  // The space after the comma is not part of the second name.
  EXPECT_TRUE(
      markdown_in("a.tex", "\\usepackage{amsmath, ti|kz}").starts_with("**`tikz`** — package"));
  // The two links can use different names: the class is documented as `article` but found on CTAN
  // under `latex`.
  EXPECT_EQ(markdown_in("b.tex", "\\documentclass[a4paper]{art|icle}"),
            "**`article`** — class\n\nStandard LaTeX document class\n\n"
            "[Documentation](https://texdoc.org/pkg/article) · [CTAN](https://ctan.org/pkg/latex)");
  EXPECT_FALSE(hover_in("c.tex", "\\usepackage{no-such-package|}"));
  // Only the first brace group lists names.
  EXPECT_FALSE(hover_in("d.tex", "\\usepackage{amsmath}{tik|z}"));
}

// Holds the awkward cases on purpose: field names in mixed case, a repeated author, a value in
// quotes, a bare number and an empty value.
constexpr std::string_view kBibliography = "@Book{knuth84,\n"
                                           "  Author = {Donald E. Knuth and Someone Else},\n"
                                           "  title = \"The {\\TeX}book\",\n"
                                           "  year = 1984,\n"
                                           "  author = {Ignored},\n"
                                           "  journal = {},\n"
                                           "}\n"
                                           "@misc{other, note = {x}}\n";

TEST_F(HoverTest, CitationKeys) {
  add("refs.bib", kBibliography);
  const std::string head = "\\documentclass{article}\n\\begin{document}\n";
  const std::string tail = "\n\\bibliography{refs}\n\\end{document}\n";
  // The key is matched without regard to case, and the answer shows the entry's own spelling.
  const auto cite = hover_in("main.tex", head + "\\cite{KNUTH|84}" + tail);
  ASSERT_TRUE(cite);
  // Fields keep their order, the case of their names and their delimiters. The second `author` is
  // dropped because `Author` came first, while the empty `journal` stays.
  EXPECT_EQ(cite->markdown, "@book · `knuth84`\n\n"
                            "**Author:** {Donald E. Knuth and Someone Else}\n\n"
                            "**title:** \"The {\\TeX}book\"\n\n"
                            "**year:** 1984\n\n"
                            "**journal:** {}");
  // The second key of a command is shown as itself.
  EXPECT_EQ(markdown_in("main.tex", head + "\\cite{knuth84,oth|er}" + tail), "@misc · `other`");
  EXPECT_FALSE(hover_in("main.tex", head + "\\cite{miss|ing}" + tail));
  // Without a bibliography that the document sees, nothing is known.
  EXPECT_FALSE(hover_in("alone.tex", "\\cite{knuth|84}"));
}

TEST_F(HoverTest, FirstVisibleBibliographyWithTheKeyWins) {
  // The keys differ only in case, so both files match. The document lists `b` before `a`, yet the
  // entry from `a.bib` is expected: the order inside `\bibliography` does not decide.
  add("a.bib", "@article{Dup, title = {From A}}\n");
  add("b.bib", "@article{dup, title = {From B}}\n");
  const auto found = hover_in("main.tex", "\\documentclass{article}\n\\cite{D|UP}\n"
                                          "\\bibliography{b,a}\n");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->markdown, "@article · `Dup`\n\n**title:** {From A}");
}

TEST_F(HoverTest, LabelsWithoutCompiledNumbers) {
  // Each kind of label takes its description from another place: a section from its title, a
  // figure from its caption, a theorem from its optional argument. Equations and items have just
  // their kind.
  const std::string text = "\\section{Intro}\\label{sec:intro}\n"
                           "\\begin{figure}\\caption{A cat}\\label{fig:cat}\\end{figure}\n"
                           "\\begin{theorem}[Fermat]\\label{thm:f}\\end{theorem}\n"
                           "\\begin{equation}x\\label{eq:x}\\end{equation}\n"
                           "\\begin{itemize}\\item\\label{it:a} a\\end{itemize}\n"
                           "\\ref{sec:intro} \\cref{fig:cat,thm:f}\n";
  add("a.tex", text);
  // The offset lies two bytes into the needle, which for a needle with a brace is one byte into
  // the key. `from` lets a search start behind the definitions, so that a reference is found
  // instead of the label of the same name.
  const auto at = [&](std::string_view needle, std::size_t from = 0) {
    const std::size_t offset = text.find(needle, from) + 2;
    auto found = hover_open("a.tex", text, offset);
    return found ? found->markdown : "<no hover>";
  };
  EXPECT_EQ(at("{sec:intro}"), "Section (Intro)");
  EXPECT_EQ(at("{fig:cat}"), "Figure: A cat");
  EXPECT_EQ(at("{thm:f}"), "Theorem (Fermat)");
  EXPECT_EQ(at("{eq:x}"), "Equation");
  EXPECT_EQ(at("{it:a}"), "Item");
  // References: each key of a command that names several is its own target.
  const std::size_t refs = text.find("\\ref{");
  // These must equal the answers at the labels themselves.
  EXPECT_EQ(at("sec:intro}", refs), "Section (Intro)");
  EXPECT_EQ(at("fig:cat,", refs), "Figure: A cat");
  EXPECT_EQ(at("thm:f}", refs), "Theorem (Fermat)");
  // A label before any section labels nothing, and without a number there is nothing to show.
  EXPECT_FALSE(hover_in("b.tex", "\\label{lo|ne}"));
}

TEST_F(HoverTest, LabelNumbersFromTheAuxFile) {
  // This file has to be on disk, beside where the root document's path points. The number is the
  // first group of the second argument, so `{{2.3}{1}}` gives 2.3; the short form with two groups
  // works as well as the long one.
  dir_.write("main.aux", "\\relax\n"
                         "\\newlabel{sec:intro}{{1}{1}{Intro}{section.1}{}}\n"
                         "\\newlabel{eq:x}{{2.3}{1}}\n"
                         "\\newlabel{lone}{{4}{2}}\n");
  const std::string text = "\\documentclass{article}\n\\begin{document}\n"
                           "\\label{lone}\n"
                           "\\section{Intro}\\label{sec:intro}\n"
                           "\\begin{equation}x\\label{eq:x}\\end{equation}\n"
                           "\\end{document}\n";
  add("main.tex", text);
  const auto at = [&](std::string_view needle) {
    auto found = hover_open("main.tex", text, text.find(needle) + 2);
    return found ? found->markdown : "<no hover>";
  };
  // A section puts its number before the title, and an equation puts it in parentheses.
  EXPECT_EQ(at("{sec:intro}"), "Section 1 (Intro)");
  EXPECT_EQ(at("{eq:x}"), "Equation (2.3)");
  // This label stands before any section and has no kind, but its number is enough for a hover.
  // Without an aux file such a label shows nothing.
  EXPECT_EQ(at("{lone}"), "Label 4");

  // The `aux-dir` setting names the directory relative to the root document's directory.
  TempDir other;
  // A separate directory keeps the first aux file out of reach, so the 7 can only come from
  // `build`.
  other.write("build/paper.aux", "\\newlabel{sec:a}{{7}{1}}\n");
  const std::string paper = "\\documentclass{article}\n\\section{A}\\label{sec:a}\n";
  const std::string path = other.file("paper.tex");
  db_.set_file_text(path, paper);
  // The change stays within this test, as GoogleTest makes a new fixture object for each one.
  build_.aux_dir = "build";
  const DocumentRequest request = open_request(path, paper);
  // Calls the hover directly, since `hover_open` would look for the document in `dir_`.
  const auto found = hover_in_snapshot(db_.snapshot(), request, paper.find("{sec:a}") + 2, build_);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->markdown, "Section 7 (A)");
}

TEST_F(HoverTest, LabelDefinedInAnotherDocumentOfTheProject) {
  // The chapter is found through `\input{chap}`, which leaves out the extension. No aux file
  // exists, so the section has no number.
  add("chap.tex", "\\section{Methods}\\label{sec:m}\n");
  EXPECT_EQ(markdown_in("main.tex", "\\documentclass{article}\n\\begin{document}\n"
                                    "\\input{chap}\nSee \\ref{sec|:m}.\n\\end{document}\n"),
            "Section (Methods)");
}

TEST_F(HoverTest, BibliographiesAndUnknownParameters) {
  add("refs.bib", kBibliography);
  const DocumentRequest request = open_request(dir_.file("refs.bib"), std::string(kBibliography));
  // Offset 3 is inside `@Book`. A bibliography as the hovered document gets no answer, even on an
  // entry.
  EXPECT_FALSE(hover_in_snapshot(db_.snapshot(), request, 3, build_));

  // The request's answer as JSON: null when nothing is there, else contents and range.
  add("a.tex", "\\section{A}");
  const DocumentRequest tex = open_request(dir_.file("a.tex"), "\\section{A}");
  // Character 10 is just behind the `A` in the braces, away from the control word.
  const Json none =
      hover(db_.snapshot(), tex, Json{{"position", {{"line", 0}, {"character", 10}}}}, build_);
  EXPECT_TRUE(none.is_null()) << none;
  const Json some =
      hover(db_.snapshot(), tex, Json{{"position", {{"line", 0}, {"character", 3}}}}, build_);
  EXPECT_EQ(some["contents"]["kind"], "markdown");
  EXPECT_EQ(some["range"], (Json{{"start", {{"line", 0}, {"character", 0}}},
                                 {"end", {{"line", 0}, {"character", 8}}}}));
  // Parameters without a usable position read as the start of the document.
  EXPECT_EQ(hover(db_.snapshot(), tex, Json::object(), build_), some);
}

} // namespace
} // namespace quorvel::lsp
