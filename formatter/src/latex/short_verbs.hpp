#pragma once

// Short verbatim characters (`|` in a documented source, or one that `\MakeShortVerb` names):
// the lexer reads such a character and the next one like it on the same line as verbatim text,
// and one with no partner before its line ends as a word of its own. A line joined onto that
// line could give it a partner, and the next parse would read another text.

#include "latex/context.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <span>
#include <vector>

namespace quorvel::formatter::core {

// From `start` on (a document offset) the character is short verbatim, or, when `added` is
// false, no longer.
struct ShortVerbChange {
  tree::TextSize start = 0;
  char32_t c = 0;
  bool added = true;
  // An ASCII character that the document makes active and defines to read verbatim text
  // (`\catcode`\|=\active \def|{... \dospecials ...}`): the lexer does not know it, so any word
  // that holds it may be verbatim text, not only one that is the character alone.
  bool in_words = false;
};

// The changes of the document's short verbatim characters, in document order, as the lexer
// makes them: `|` from the start of a documented source and after a class that names a
// documentation class, and the character that `\MakeShortVerb` names (or `\DeleteShortVerb`
// takes back). `sites` are the ends of the control words that may make one, in order.
std::vector<ShortVerbChange> short_verb_changes(const tree::SyntaxNode& root,
                                                bool documented_source,
                                                std::span<const tree::TextSize> sites);

// The node holds, outside the environments below it, a word that is one short verbatim
// character alone (one that the lexer found no partner for on its line), or a word that holds a
// character made active to read verbatim text.
bool holds_lone_short_verb(const tree::SyntaxNode& node, const FormatContext& context);

} // namespace quorvel::formatter::core
