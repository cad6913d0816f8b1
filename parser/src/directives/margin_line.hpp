#pragma once

#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <string>

namespace quorvel::directives {

// A documentation line of a `.dtx` source: the margin `%` and the text after it up to the end
// of the line.
struct MarginLine {
  std::string text;
  tree::TextRange range;
  // The margin is followed directly by a `%` comment token: a real comment, not typeset prose.
  bool opens_comment = false;
};

// The line that a DOC_MARGIN token opens: its text and the tokens after it up to the next
// NEWLINE token, stopping also at the first line feed or carriage return inside a token.
MarginLine margin_line(const tree::SyntaxToken& margin);

} // namespace quorvel::directives
