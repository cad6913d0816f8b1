#pragma once

#include "tree/cursor.hpp"

// Whether a document is code read with `@` as a letter although the lexer, which only follows
// `\makeatletter` and `\makeatother`, split its `@` names: it sets the category code of `@`
// itself (`\catcode`\@=11`), or it defines an `@` name outside a `\makeatletter` region
// (`\def\pkg@name`), which only works when a package reads the file with `@` as a letter.
namespace quorvel::linter {

bool reads_at_as_letter(const tree::SyntaxNode& root);

} // namespace quorvel::linter
