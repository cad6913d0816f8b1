#pragma once

// Command tokens that are read as plain tokens by a command before them rather than called:
// the name after `\def` or `\newcommand`, both tokens of `\let`, the token after `\expandafter`,
// `\noexpand` or `\string`, the `N` arguments of an expl3 function. Such a token is never laid
// out as a block: a `\section` in `\let\chap\section` is not a heading, and a blank line put
// around it would be a `\par` inside the assignment.

#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

// The command is a bare token (it has no argument of its own) that the command before it, past
// white space within the paragraph, prefixes, `=`, `*` and whole `\csname ... \endcsname`
// names, reads as one of its leading token arguments.
bool is_token_argument(const tree::SyntaxNode& command);

// The command holds an argument: a node of its own other than the block of comment lines the
// grammar puts in front of it (`% note` above `\renewcommand` is no argument of it).
bool has_argument(const tree::SyntaxNode& command);

// A line that ends with the command leaves a reader waiting for what follows: the command reads
// command tokens and has none (`\def`, `\let`), or a reader before it reads more after it (the
// parameter text and body after `\def\foo`, the second token after `\let\a`).
bool leaves_reader_waiting(const tree::SyntaxNode& command);

} // namespace quorvel::formatter::core
