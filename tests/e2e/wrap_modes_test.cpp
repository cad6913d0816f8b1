// Every wrap mode through the command line (`--wrap MODE`) and through `[format] wrap` of a
// discovered quorvel.toml; the command line wins over the file.
#include "e2e/format_stdin.hpp"
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>

namespace quorvel::testing {
namespace {

std::string read(const Sandbox& tree, const char* name) {
  std::ifstream in(tree.path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kParagraph = "One two three four five. Six seven eight nine ten eleven twelve.\n"
                               "Thirteen fourteen.\n";

struct Mode {
  const char* name;
  const char* expected; // at line width 40
};

const Mode kModes[] = {
    {"reflow",
     "One two three four five. Six seven eight\nnine ten eleven twelve. Thirteen\nfourteen.\n"},
    // The optimal fill keeps the authored break before "Thirteen".
    {"stable",
     "One two three four five. Six seven eight\nnine ten eleven twelve.\nThirteen fourteen.\n"},
    {"sentence",
     "One two three four five.\nSix seven eight nine ten eleven twelve.\nThirteen fourteen.\n"},
    {"semantic",
     "One two three four five.\nSix seven eight nine ten eleven twelve.\nThirteen fourteen.\n"},
    {"preserve", kParagraph.c_str()},
};

TEST(WrapModes, CommandLine) {
  Sandbox tree;
  for (const Mode& mode : kModes) {
    RunOptions run = tree.in();
    run.stdin_is_null = false;
    run.stdin_text = kParagraph;
    const RunResult r =
        run_quorvel({"format", "--line-width", "40", "--wrap", mode.name, "-"}, run);
    EXPECT_EQ(r.status, 0) << mode.name;
    EXPECT_EQ(r.err, "") << mode.name;
    EXPECT_EQ(r.out, mode.expected) << mode.name;
  }
}

TEST(WrapModes, ConfigurationFile) {
  for (const Mode& mode : kModes) {
    Sandbox tree;
    tree.write("quorvel.toml",
               std::string("[format]\nline-width = 40\nwrap = \"") + mode.name + "\"\n");
    tree.write("doc.tex", kParagraph);
    const RunResult r = run_quorvel({"format", "doc.tex"}, tree.in());
    EXPECT_EQ(r.status, 0) << mode.name;
    EXPECT_EQ(r.err, "") << mode.name;
    EXPECT_EQ(read(tree, "doc.tex"), mode.expected) << mode.name;

    // The command line wins over the file.
    tree.write("doc.tex", kParagraph);
    const RunResult preserved = run_quorvel({"format", "--wrap", "preserve", "doc.tex"}, tree.in());
    EXPECT_EQ(preserved.status, 0);
    EXPECT_EQ(read(tree, "doc.tex"), kParagraph) << mode.name;
  }
}

// Reflow does not depend on the authored breaks: width 80, then 60, then 80 again gives the
// width-80 text, inline commands, citations and a comment included.
TEST(WrapModes, ReflowAtANarrowerWidthAndBackGivesTheSameText) {
  const std::string source =
      "\\section{Results}\n"
      "We measured the \\emph{throughput} of the\n"
      "system under load, as in earlier work~\\cite{knuth84,lamport94}, and\n"
      "report it in Table~\\ref{tab:load}; the figures are medians of three runs. % checked\n"
      "Every run used the same\n"
      "input, written with $n = 10^6$ lines of text and \\textbf{no} blank lines.\n";
  Sandbox tree;
  const auto format_at = [&tree](const std::string& width, const std::string& text) {
    RunOptions run = tree.in();
    run.stdin_is_null = false;
    run.stdin_text = text;
    const RunResult r =
        run_quorvel({"format", "--line-width", width, "--wrap", "reflow", "-"}, run);
    EXPECT_EQ(r.status, 0) << width;
    EXPECT_EQ(r.err, "") << width;
    return r.out;
  };
  const std::string at80 = format_at("80", source);
  const std::string at60 = format_at("60", at80);
  EXPECT_NE(at60, at80);
  const std::pair<const std::string*, std::size_t> widths[] = {{&at80, 80}, {&at60, 60}};
  for (const auto& [text, width] : widths) {
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), width) << line;
  }
  EXPECT_EQ(format_at("80", at60), at80);
}

// A text without its final line break formats as the same text with it, so that formatting the
// result again changes nothing: what reaches the end of the text (a lone backslash, a verbatim
// body or a comment left open there) reads as it will once the formatter has ended the line.
TEST(WrapModes, ATextWithoutItsFinalLineBreakFormatsAsWithIt) {
  const char* const texts[] = {
      "\\[ x \\def\\H\\begin{verbatim}m",
      "A line that ends in a lone backslash \\",
      "Words and a comment at the end % note",
  };
  Sandbox tree;
  for (const char* wrap : {"reflow", "preserve"}) {
    const auto format = [&tree, wrap](const std::string& text) {
      RunOptions run = tree.in();
      run.stdin_is_null = false;
      run.stdin_text = text;
      const RunResult r = run_quorvel({"format", "--wrap", wrap, "--line-width", "30", "-"}, run);
      EXPECT_EQ(r.status, 0) << wrap << ": " << text;
      EXPECT_EQ(r.err, "") << wrap << ": " << text;
      return r.out;
    };
    for (const char* text : texts) {
      const std::string once = format(text);
      EXPECT_EQ(once, format(std::string(text) + "\n")) << wrap << ": " << text;
      EXPECT_EQ(format(once), once) << wrap << ": " << text;
    }
  }
}

// A citation's key list that a run broke after one of its commas breaks at its commas again on
// the next run, as when it was written on one line: formatting the result changes nothing, in
// reflow and stable wrap, and reflow gives the same text whether the author wrote the keys with
// or without spaces, on one line or over several.
TEST(WrapModes, ACitationBrokenInItsKeyListFormatsToItself) {
  const std::string before = "Lists of keys are cited as \\cite{";
  const std::string after = "} and the words of\n";
  const char* const key_lists[] = {
      "knuth84,lamport94,goossens97",
      "knuth84, lamport94, goossens97",
      "knuth84,\nlamport94, goossens97",
      "knuth84,lamport94,\n  goossens97",
  };
  Sandbox tree;
  for (const char* wrap : {"reflow", "stable"}) {
    const auto format = [&tree, wrap](const std::string& text) {
      RunOptions run = tree.in();
      run.stdin_is_null = false;
      run.stdin_text = text;
      const RunResult r = run_quorvel({"format", "--wrap", wrap, "--line-width", "60", "-"}, run);
      EXPECT_EQ(r.status, 0) << wrap << ": " << text;
      EXPECT_EQ(r.err, "") << wrap << ": " << text;
      return r.out;
    };
    const std::string first = format(before + key_lists[0] + after);
    for (const char* keys : key_lists) {
      const std::string once = format(before + keys + after);
      if (std::string(wrap) == "reflow") {
        EXPECT_EQ(once, first) << keys;
      }
      // The list is split, not moved whole to the next line.
      EXPECT_EQ(once.find("as\n"), std::string::npos) << wrap << ": " << once;
      EXPECT_EQ(format(once), once) << wrap << ": " << keys;
    }
  }
}

// Stable wrap prefers the breaks the author wrote, and a break after a comma of a key list is
// one: a run broke the long first line after `Archer,`, and the next run moved `Archer,` down,
// since the break it found inside the list did not count as written.
TEST(WrapModes, StableKeepsABreakWrittenInsideAKeyList) {
  const std::string text = "Articles with two authors list are "
                           "\\cite{ZeissMP30,Abate,Arakane,Archer,EngelbergJOSAA21},\n"
                           "with more \\cite{Adler,AlfaroJCompApplMath99}.\n";
  Sandbox tree;
  const auto format = [&tree](const std::string& input) {
    RunOptions run = tree.in();
    run.stdin_is_null = false;
    run.stdin_text = input;
    const RunResult r = run_quorvel({"format", "--wrap", "stable", "-"}, run);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string once = format(text);
  EXPECT_EQ(once, "Articles with two authors list are \\cite{ZeissMP30, Abate, Arakane, Archer,\n"
                  "EngelbergJOSAA21}, with more \\cite{Adler, AlfaroJCompApplMath99}.\n");
  EXPECT_EQ(format(once), once);
}

// Under stable wrap a group at the end of a line looks ahead only along that line. It had read
// the word that the optimal fill put on the next line, broke `\textbf{T}` open for it (a space
// before and after the letter in the typeset text), and a second run joined it again.
TEST(WrapModes, StableKeepsAGroupAtTheEndOfALineWhole) {
  const std::string text =
      "\\def\\Sun{\\textbf{S}} \\def\\Mon{\\textbf{M}} \\def\\Tue{\\textbf{T}} "
      "\\def\\Wen{\\textbf{W}}\n";
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "stable", "72", text),
            "\\def\\Sun{\\textbf{S}} \\def\\Mon{\\textbf{M}} \\def\\Tue{\\textbf{T}}\n"
            "\\def\\Wen{\\textbf{W}}\n");
}

// A conditional too wide for its line is laid out broken, each branch filled on lines of its own.
// The fill kept the break written after `\ifx` and broke again before `\httptext`; the next run
// found every line of the broken form short enough, printed it flat and joined `\ifx \http\empty`.
TEST(WrapModes, StableKeepsTheLinesOfABrokenConditional) {
  const std::string text = "{\\begin{tabular}{ll}\\ifx\n"
                           "  \\http\\empty \\httptext & \\http \\\\ \\fi\\end{tabular}}\n";
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.cls", "stable", "30", text),
            "{\\begin{tabular}{ll}\n  \\ifx\n  \\http\\empty\n  \\httptext & \\http \\\\\n  \\fi\n"
            "\\end{tabular}}\n");
  format_twice(tree, "a.cls", "stable", "40", text);
}

// Under stable wrap a line of one word after a block is weighed as a longer line is: the line
// break written after the block is a preferred break. A greedy fill had joined `\def\b...` to
// the `}` before it once a run had broken the line `\def\b... \b h#1{%` further on, though the
// first run had kept that break.
TEST(WrapModes, StableKeepsTheBreakAfterABlockBeforeALineOfOneWord) {
  const std::string text = "\\def\\a#1{%\n  \\x%\n}\n\\def\\b#1{\\@namedef{hlx@cmd@#1}}\n"
                           "\\b h#1{%\n  \\@tempa%\n}\n";
  Sandbox tree;
  for (const char* name : {"a.tex", "a.sty"}) {
    EXPECT_EQ(format_twice(tree, name, "stable", "40", text),
              "\\def\\a#1{%\n  \\x%\n}\n\\def\\b#1{\\@namedef{hlx@cmd@#1}}\n\\b\n"
              "h#1{%\n  \\@tempa%\n}\n")
        << name;
    for (const char* width : {"30", "60", "80"})
      format_twice(tree, name, "stable", width, text);
  }
}

} // namespace
} // namespace quorvel::testing
