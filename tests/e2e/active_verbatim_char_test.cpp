// Documents written before `\MakeShortVerb` make a character active and define it to read
// verbatim text (`\catcode`\|=\active \def|{... \dospecials ...}`). The lexer does not follow
// such definitions, so `|#0 'adddoi :=|` was filled like prose and its blanks changed what TeX
// typesets (urlbst's manual). A paragraph with a word that holds such a character is kept as
// written; the character counts from the end of its definition.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(ActiveVerbatimChar, AParagraphWithTheCharacterIsKeptAsWritten) {
  const char* preambles[] = {
      // urlbst's manual.
      "\\makeatletter\n\\catcode`\\|=\\active\n"
      "\\def|{\\begingroup \\let\\do\\@makeother \\dospecials \\verbatim@font \\doverb}\n"
      "\\def\\doverb#1|{#1\\endgroup}\n\\makeatother\n",
      // A plain TeX macro set's form: the definition on a line of its own in a group.
      "\\catcode`\\\"=13\n{\\obeylines\\gdef\"{\\ttverbatim\\let\"=\\endgroup}}\n",
      "\\catcode`|=13 \\def|{\\verb|}\n",
  };
  const std::string body = "Some words and more words in a line of text, then |#0 'a  :=| and\n"
                           "\"x   y\" and more.";
  Sandbox tree;
  for (const char* preamble : preambles) {
    const std::string text = article_with(preamble, body);
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"80", "30"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, text);
        EXPECT_NE(once.find(body), std::string::npos) << preamble << wrap << width << once;
      }
    }
  }
}

// A character made active for anything else, or a category change that makes none active,
// leaves the paragraph to the layout.
TEST(ActiveVerbatimChar, OtherCharactersAreLaidOutAsUsual) {
  const char* preambles[] = {
      "\\catcode`\\|=\\active \\def|{\\ensuremath{\\vert}}\n",
      "\\catcode`\\|=12 \\def\\x{\\dospecials}\n",
      "\\catcode`\\|=130 \\def|{\\dospecials}\n",
  };
  Sandbox tree;
  for (const char* preamble : preambles) {
    const std::string text = article_with(preamble, "Some |a   b| here.");
    EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", text),
              article_with(preamble, "Some |a b| here."))
        << preamble;
  }
}

} // namespace
} // namespace quorvel::testing
