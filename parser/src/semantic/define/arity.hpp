#pragma once

#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {

// The number of arguments that a definition declares in its OPTIONAL children ([n] or
// [n][default]) and whether the first argument is optional with a default.
struct DeclaredArity {
  std::uint8_t count = 0;   // 0 to 9
  bool has_default = false; // more than one OPTIONAL child
  friend bool operator==(DeclaredArity, DeclaredArity) = default;
};

// The count that the text of an OPTIONAL child gives: one leading "[" and one trailing "]"
// removed, Unicode white space trimmed, then an optional "+" and ASCII digits only; anything
// else (empty, a lone sign, "-", another character, an overflow) gives 0; at most 9.
std::uint8_t arity_from_text(std::string_view optional_text);

// Reads the OPTIONAL children of a definition command (or of the defined command's node).
DeclaredArity declared_arity(const tree::SyntaxNode& node);

// n arguments: the first an optional bracket argument when `has_default`, every other one a
// required brace argument.
std::vector<ArgSpec> default_args(DeclaredArity arity);

} // namespace quorvel::semantic::define
