#pragma once

// The line ending of a parsed document, read from its tree without joining its text.

#include "layout/line_ending.hpp"
#include "layout/options.hpp"
#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

// CRLF when the first line feed of the tree's text comes right after a carriage return (which
// may end the previous token), else LF, also for a text without any line feed. Only the first
// line break decides.
ResolvedLineEnding detect_line_ending(const tree::SyntaxNode& root);

// `lf` and `native` give LF, `crlf` gives CRLF, `auto` keeps what the document's first line
// break uses.
ResolvedLineEnding resolve_line_ending(const tree::SyntaxNode& root, LineEnding line_ending);

} // namespace quorvel::formatter::core
