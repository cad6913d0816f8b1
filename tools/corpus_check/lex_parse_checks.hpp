#pragma once

#include "discovery/file_kind.hpp"
#include "tree/green.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::corpus {

// Every token of the tree in document order, walked without recursion.
std::vector<const tree::GreenToken*> tree_tokens(const tree::GreenNode& root);

// --lex: the lexer's tokens are non-empty and give back the text. The failure, if any.
std::optional<std::string> check_lex(std::string_view text, discovery::FileKind kind);

// What --parse finds in one text.
struct ParseCheck {
  std::optional<std::string> failure;
  std::size_t parse_errors = 0;
  std::string first_error; // "<message> @start..end"
  bool second_parse = false;
};

// --parse: the two-pass parse (which honours the document's own definitions) gives a tree whose
// text is the input and which holds every lexer token once and in order (a WORD may stand as
// several slices); where it kept the first tree as the second parse's result, a real second
// parse equals it.
ParseCheck check_parse(std::string_view text, discovery::FileKind kind);

} // namespace quorvel::corpus
