#pragma once

#include "parser/reparse/reparse.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two narrowest strategies: an edit inside one comment, white-space or word token
// (`token::reparse`), or inside one verbatim token (`relex`), replaced in place by a token of the
// same kind with the edited text.
namespace quorvel::parser::reparse {

// The tokens an edit touches: for an insertion the tokens at its offset (none, one, or the two
// that meet there, left first); for a replacement the one token that covers the replaced range.
std::vector<tree::SyntaxToken> touched_tokens(const tree::SyntaxNode& root, const Edit& edit);

// A token's text with the edit applied relative to where the token starts; nothing when the edit
// does not lie within the text or splits a character.
std::optional<std::string> apply_within(std::string_view text, std::size_t text_start,
                                        const Edit& edit);

// Whether `new_text` can stand for a token of `kind` that held `old_text`.
bool text_still_valid(syntax::SyntaxKind kind, std::string_view old_text, std::string_view new_text,
                      bool in_math);

enum class Side : std::uint8_t { Previous, Next };

// Whether a neighbour (none: true) and the new text still lex as two tokens, the neighbour's
// kind unchanged.
bool boundary_holds(const PreviousParse& previous,
                    const std::optional<tree::SyntaxToken>& neighbour, std::string_view new_text,
                    Side side);

namespace token {
std::optional<ReparseOutput> reparse(const PreviousParse& previous, const Edit& edit,
                                     std::string_view new_text);
} // namespace token

std::optional<ReparseOutput> relex(const PreviousParse& previous, const Edit& edit,
                                   std::string_view new_text);

} // namespace quorvel::parser::reparse
