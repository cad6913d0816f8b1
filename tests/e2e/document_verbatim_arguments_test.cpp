// Commands that read a verbatim argument because the document declares them so, and commands
// that read none where they stand. A document that declares `\code` with xparse's `v` and
// writes `\code|\begin{x}|` or `\code|a   b|` was refused as unbalanced, or had the blanks
// of its code joined; and `\expandafter\url\expandafter{\x}`, where `\url` runs only after the
// text after it is read as usual, was refused; and one sentence per line broke the line after
// `\verb!a!`. Each comes out of `format` as written, and a second run changes nothing.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(DocumentVerbatimArguments, DeclaredVerbatimArgumentsAreKeptAsWritten) {
  const struct {
    std::string preamble;
    std::string use; // a paragraph whose verbatim text no layout may change
  } cases[] = {
      {"\\NewDocumentCommand\\code{v}{\\texttt{#1}}\n",
       "Type \\code|\\begin{x}| and \\code!a   }b! here."},
      {"\\NewDocumentCommand{\\code}{ O{} v }{\\texttt{#2}}\n",
       "Type \\code[x]{a   {b}} and \\code|%  \\end{y}| here."},
      {"\\DeclareDocumentCommand\\code{+v}{\\texttt{#1}}\n", "Type \\code+a  $b+ here."},
      // tcolorbox's boxes take the same argument specs.
      {"\\usepackage[xparse]{tcolorbox}\n"
       "\\NewTotalTCBox{\\inlcode}{ v }{on line}{\\texttt{#1}}\n",
       "The command \\inlcode|\\begin{python}| opens it; \\inlcode|%  #| too."},
      {"\\usepackage[xparse]{tcolorbox}\n"
       "\\DeclareTotalTCBox{\\inlcode}{ O{} v }{on line}{\\texttt{#2}}\n",
       "The command \\inlcode[x]!\\end{python}  }! closes it."},
      // A `!` or `?` that closes a verbatim argument ends no sentence.
      {"", "Type \\verb!a! and \\verb?b? here."},
      // A command whose whole code is a verbatim command with some of its arguments (pandoc
      // writes the first for highlighted code) reads verbatim text as that command does.
      {"\\usepackage{fancyvrb}\n\\newcommand{\\VERB}{\\Verb[commandchars=\\\\\\{\\}]}\n",
       "Run \\VERB|\\NormalTok{a   b}  c  %d| and \\VERB|\\KeywordTok{x}  y| here."},
      {"\\newcommand\\V{\\verb}\n", "Type \\V|a  %b| and \\V*|c  d| here."},
      // The definition itself names the command before a closing brace: no verbatim text there
      // (biblatex2bibitem's example; it was refused as unbalanced).
      {"\\usepackage{url}\n\\providecommand*{\\nolinkurl}{\\url}\n",
       "See \\nolinkurl{a%b} and \\nolinkurl|c  d| here."},
      {"\\usepackage{listings}\n\\def\\C{\\lstinline[language=C]}\n",
       "Write \\C!int  x; % y! here."},
      {"\\usepackage{minted}\n\\newcommand\\py{\\mintinline{python}}\n",
       "Write \\py|a  =  1 # %| and \\py{b  =  2} here."},
      // The inline verbatim commands of fancyvrb, fvextra, minted, spverbatim, tcolorbox, piton.
      {"\\usepackage{fancyvrb}\n",
       "Type \\Verb|a  %b| and \\Verb*|c  d| and \\Verb[frame=single]!e  f! here."},
      {"\\usepackage{fancyvrb}\n", "Type \\SaveVerb{n}|g  h| and \\SaveVerb[x]{m}!i  %! here."},
      {"\\usepackage{fvextra}\n", "Type \\EscVerb{a  \\\\b} and \\Verb{c  %d} here."},
      {"\\usepackage{minted}\n", "Type \\mint{python}|a  =  1| here."},
      {"\\usepackage{spverbatim}\n", "Type \\spverb|a  %b| and \\spverb*|c  d| here."},
      {"\\usepackage{tcolorbox}\n\\tcbuselibrary{listings}\n",
       "Type \\tcboxverb[x]{a  %b} and \\tcboxverb|c  d| here."},
      {"\\usepackage{piton}\n", "Type \\piton{a  =  1} and \\piton|b  %  c| here."},
      // The argument of a command whose expansion comes first is read as usual.
      {"\\usepackage{hyperref}\n\\newcommand\\site{https://example.org}\n",
       "Visit \\expandafter\\url\\expandafter{\\site} today."},
  };
  Sandbox tree;
  for (const auto& c : cases) {
    const std::string text = article_with(c.preamble, c.use);
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", text), text) << wrap << ": " << c.use;
    }
  }
}

// In a narrow line the paragraph is filled again, but the verbatim text stays in one piece.
TEST(DocumentVerbatimArguments, AFilledParagraphKeepsTheVerbatimTextWhole) {
  const std::string text =
      article_with("\\NewDocumentCommand\\code{v}{\\texttt{#1}}\n",
                   "Some words before \\code|a   b  c| and some words after it.");
  Sandbox tree;
  const std::string once = format_twice(tree, "a.tex", "reflow", "30", text);
  EXPECT_NE(once.find("\\code|a   b  c|"), std::string::npos) << once;
}

// A command defined as anything else than a verbatim command with its leading arguments reads
// its argument as usual.
TEST(DocumentVerbatimArguments, OtherWrappersReadTheirArgumentsAsUsual) {
  const char* preambles[] = {
      "\\newcommand\\V{\\textbf}\n",
      "\\newcommand\\V{\\verb|x|}\n",
      "\\newcommand\\V{\\lstinline{x}}\n",
      "\\newcommand\\V[1]{\\verb}\n",
  };
  Sandbox tree;
  for (const char* preamble : preambles) {
    const std::string text = article_with(preamble, "Some \\V|a   b| here.");
    EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", text),
              article_with(preamble, "Some \\V|a b| here."))
        << preamble;
  }
}

// `\url` at the end of a line reads the brace group that starts the next (generated
// bibliographies write it so), and hyperref's `\nolinkurl` reads its argument as `\url` does:
// a `%` there is part of the address, not a comment.
TEST(DocumentVerbatimArguments, AddressesKeepTheirPercentSigns) {
  const std::string text =
      article_with("\\usepackage{hyperref}\n",
                   "See \\url\n{https://example.com/@%D1%80_} and \\nolinkurl{10.1/%20(x)} here.");
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* width : {"80", "20"}) {
      const std::string once = format_twice(tree, "a.tex", wrap, width, text);
      EXPECT_NE(once.find("{https://example.com/@%D1%80_}"), std::string::npos) << once;
      EXPECT_NE(once.find("\\nolinkurl{10.1/%20(x)}"), std::string::npos) << once;
    }
  }
}

} // namespace
} // namespace quorvel::testing
