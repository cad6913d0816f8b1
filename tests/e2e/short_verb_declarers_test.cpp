// fancyvrb's `\DefineShortVerb{\|}` and listings' `\lstMakeShortInline|` make a character open
// short verbatim text as `\MakeShortVerb` does: the code between two of them keeps its blanks
// and its `%`. They were ordinary text to us, so `|a  b  % c|` lost its blanks and the `%`
// commented out the rest of the line. The inverse commands end it again.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(ShortVerbDeclarers, TheCodeBetweenTwoDeclaredCharactersIsKept) {
  const char* preambles[] = {
      "\\usepackage{fancyvrb}\n\\DefineShortVerb{\\|}\n",
      "\\usepackage{fancyvrb}\n\\DefineShortVerb[frame=single]{\\|}\n",
      "\\usepackage{listings}\n\\lstMakeShortInline|\n",
      "\\usepackage{listings}\n\\lstMakeShortInline[language=C]|\n",
      "\\usepackage{listings}\n\\lstMakeShortInline{|}\n",
      "\\usepackage{listings}\n\\lstMakeShortInline\\|\n",
  };
  const std::string body = "Some words and |a  b  % c| and more.";
  Sandbox tree;
  for (const char* preamble : preambles) {
    const std::string text = article_with(preamble, body);
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"80", "20"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, text);
        EXPECT_NE(once.find("|a  b  % c|"), std::string::npos) << preamble << wrap << once;
      }
    }
  }
}

TEST(ShortVerbDeclarers, TheInverseCommandsEndIt) {
  const char* preambles[] = {
      "\\usepackage{fancyvrb}\n\\DefineShortVerb{\\|}\n\\UndefineShortVerb{\\|}\n",
      "\\usepackage{listings}\n\\lstMakeShortInline|\n\\lstDeleteShortInline|\n",
  };
  Sandbox tree;
  for (const char* preamble : preambles) {
    const std::string text = article_with(preamble, "Some |a  b| more.");
    const std::string once = format_twice(tree, "a.tex", "reflow", "80", text);
    EXPECT_NE(once.find("\nSome |a b| more.\n"), std::string::npos) << preamble << once;
  }
}

} // namespace
} // namespace quorvel::testing
