// Formatting changes white space only: TeX reads the same tokens before and after, and a blank
// line (a `\par`) appears or goes only where TeX would not see the difference. Command tokens
// that a command before them reads as tokens (`\let\chap\section`, the name after `\def`) are
// where a layout that puts block commands on lines of their own used to add `\par`s.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {
namespace {

bool is_letter(char c, bool at_letter) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (at_letter && c == '@');
}

// The tokens TeX reads, white space left out but for blank lines, which read as `\par`;
// comments are dropped with their line ends. Leading and trailing `\par`s do not count.
std::vector<std::string> tex_tokens(std::string_view text, bool at_letter) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '%') {
      while (i < text.size() && text[i] != '\n')
        ++i;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      int lines = 0;
      while (i < text.size() &&
             (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
        lines += text[i] == '\n';
        ++i;
      }
      if (lines >= 2 && !tokens.empty()) tokens.emplace_back("\\par");
    } else if (c == '\\' && i + 1 < text.size()) {
      std::size_t end = i + 1;
      while (end < text.size() && is_letter(text[end], at_letter))
        ++end;
      if (end == i + 1) ++end; // a control symbol
      tokens.emplace_back(text.substr(i, end - i));
      i = end;
    } else {
      tokens.emplace_back(1, c);
      ++i;
    }
  }
  while (!tokens.empty() && tokens.back() == "\\par")
    tokens.pop_back();
  return tokens;
}

std::string joined(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& token : tokens)
    out += token + ' ';
  return out;
}

// A call of a sectioning command ends a paragraph whatever surrounds it, so calls are only
// tried between paragraphs.
struct Case {
  const char* text;
  bool call = false;
};

const Case kCases[] = {
    {"\\let\\chap\\section"},
    {"\\let\\chap=\\section"},
    {"\\global\\let\\chap = \\section"},
    {"\\let\\chap\n\\section"},
    {"\\futurelet\\next\\section\\relax"},
    {"\\expandafter\\let\\csname chap\\endcsname\\section"},
    {"\\expandafter\\section\\csname chap\\endcsname"},
    {"\\noexpand\\section"},
    {"\\string\\section"},
    {"\\meaning\\section"},
    {"\\show\\section"},
    {"\\ifx\\chap\\section \\relax\\fi"},
    {"\\def\\section{x}"},
    {"\\gdef\\section#1{#1}"},
    {"\\def\\x#1\\section#2{#1}"},
    {"\\def\\x\\section{}"},
    {"\\protected\\edef\\section{x}"},
    {"\\long\\xdef\\subsection{x}"},
    {"\\newcommand\\section{x}"},
    {"\\renewcommand*\\section[1]{#1}"},
    {"\\providecommand\\chapter{x}"},
    {"\\DeclareRobustCommand\\section{x}"},
    {"\\NewDocumentCommand\\section{m}{#1}"},
    {"\\AtBeginDocument\\maketitle"},
    {"\\AtBeginDocument{\\maketitle}"},
    {"\\patchcmd\\section{a}{b}{}{}"},
    {"\\titlespacing\\section{0pt}{12pt}{4pt}"},
    {"\\titleformat\\section{\\bfseries}{\\thesection}{1em}{}"},
    {"\\pretocmd\\section{a}{}{}"},
    {"\\apptocmd\\section{a}{}{}"},
    {"\\robustify\\section"},
    {"\\global\\section"},
    {"\\LetLtxMacro\\chap\\section"},
    {"\\preto\\section{\\relax}"},
    {"\\ifdef\\chapter{a}{b}"},
    // A bare sectioning command is a token some other command takes.
    {"\\my@extract\\section \\my@extract\\subsection"},
    {"\\titleclass{\\part}{top}[\\section]"},
    // Headings inside a definition's body are not the document's paragraphs.
    {"\\def\\x{\\begin{quote}%\n  \\chapter*{A}%\n  \\relax\\end{quote}}"},
    {"\\newcommand\\x{\\relax\n\\section{A}\n\\relax}"},
    {"\\ifx\\a\\b\n\\section{A}\n\\fi"},
    // Comment lines above a definition are none of its arguments: the name after it is still
    // read as a token (a blank line was put between `\renewcommand` and `\part`).
    {"% Part\n\\renewcommand\\part{%\n  \\secdef\\@part\\@spart}"},
    {"% Section\n\\def\\section{\\@startsection{section}{1}{\\z@}%\n  {-2ex}{1ex}{\\bfseries}}"},
    {"\\let\\oldtitle\\maketitle"},
    {"\\let\\origopts\\ProcessOptions"},
    {"\\ExplSyntaxOn \\cs_set_eq:NN \\chap \\section \\ExplSyntaxOff"},
    {"\\ExplSyntaxOn\n\\cs_set_eq:NN \\chap\n  \\section\n\\ExplSyntaxOff"},
    // Calls still stand as blocks.
    {"\\section{Title}", true},
    {"\\maketitle", true},
};

const char* const kModes[] = {"reflow", "stable", "sentence", "semantic", "preserve"};

// All cases in one file, each between paragraphs, and again each in running text (calls of
// sectioning commands left out there).
std::string document(bool running) {
  std::string text = "Some text.\n";
  for (const Case& item : kCases) {
    if (running && item.call) continue;
    text += running ? std::string(item.text) + "\nMore text.\n"
                    : "\n" + std::string(item.text) + "\n\nMore text.\n";
  }
  return text;
}

TEST(TokenStream, FormattingKeepsTheTokensAndParagraphs) {
  Sandbox tree;
  for (const char* name : {"doc.tex", "pkg.sty"}) {
    const bool at_letter = std::string_view(name).ends_with(".sty");
    for (const char* mode : kModes) {
      for (const bool running : {false, true}) {
        const std::string input = document(running);
        RunOptions run = tree.in();
        run.stdin_is_null = false;
        run.stdin_text = input;
        const RunResult r =
            run_quorvel({"format", "--stdin-filepath", name, "--wrap", mode, "-"}, run);
        const std::string where = std::string(name) + " --wrap " + mode + ":\n" + input;
        ASSERT_EQ(r.status, 0) << where << r.err;
        EXPECT_EQ(joined(tex_tokens(r.out, at_letter)), joined(tex_tokens(input, at_letter)))
            << where << "formatted:\n"
            << r.out;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing
