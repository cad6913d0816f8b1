#pragma once

#include "bib/token.hpp"
#include "bib/token_stream.hpp"

#include <string_view>
#include <vector>

// Cuts BibTeX text into tokens whose texts concatenate to the input exactly. Only ASCII bytes
// delimit tokens, so no token splits a UTF-8 character; the lexer never fails.
namespace quorvel::bib::lexer {

std::vector<Token> lex(std::string_view text);

// The same tokens in the compact form of the parse. The text must outlive the stream; a text of
// 4 GiB or more is a broken invariant (the readers refuse such input).
TokenStream scan(std::string_view text);

} // namespace quorvel::bib::lexer
