#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/token.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <span>

// Grammar-level conditions under which a piece of the new text, parsed on its own, parses as it
// would inside the whole text. The proof that the old piece reproduces the old subtree covers the
// old text; these cover what the edit may change in the way the text around the piece reads it.
namespace quorvel::parser::reparse::guards {

// Whether two token lists agree in every token the grammar reads by more than its kind: all but
// words, white space and line breaks, compared by kind and text, in order.
bool same_structure(std::span<const Token> a, std::span<const Token> b);

// Whether the pre-scan's state machines that run across a piece's edges (the `$` signs of a
// `\def` parameter text; the names a definition passes over before shorthand look-ups) treat the
// old and the new tokens alike from every state they may enter in, and leave in the same state.
// `idle_at_start`: the piece starts with a `$` that opens math, so no parameter text was under
// way before it.
bool machines_agree(std::span<const Token> old_tokens, std::span<const Token> new_tokens,
                    const declarations::ParseDeclarations& declarations,
                    bool idle_at_start = false);

// The number of blank lines (two line breaks with no comment between) in a token list.
std::size_t blank_lines(std::span<const Token> tokens);

// The number of `]` tokens directly followed by `{`: an optional argument's mark in text.
std::size_t bracket_brace_pairs(std::span<const Token> tokens);

// Whether the parameter-text scan of a `\def`-like primitive before `pos` may reach past it: it
// counts tokens, so an edit at `pos` that changes the token count may move its end.
bool def_scan_reaches(const tree::SyntaxNode& root, std::size_t pos);

// Whether a command before `pos` that may read a verbatim argument holds none. Its brace group,
// which the lexer's matcher found unclosed (it counts the braces of comments and verbatim text
// too), was read as an ordinary one; a brace typed or deleted anywhere after it may close it,
// and then a full parse reads all of it verbatim.
bool verbatim_group_left_open(const tree::SyntaxNode& root, std::size_t pos,
                              const declarations::ParseDeclarations& declarations);

// Whether a node lies inside math (a MATH ancestor, itself included).
bool inside_math(const tree::SyntaxNode& node);

// Whether the content of a container (ROOT or an environment) is a statement body.
bool is_statement_body(const tree::SyntaxNode& container,
                       const declarations::ParseDeclarations& declarations);

} // namespace quorvel::parser::reparse::guards
