#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

// The math classes of symbols: turns the elements of a math syntax tree into atoms, each with
// the class TeX gives it (ordinary, operator, binary, relation, ...) and its role as a
// delimiter. The formatter breaks math lines by these classes; the linter reads them around
// ellipses.
namespace quorvel::semantic {

enum class MathClass : std::uint8_t {
  Ordinary = 0,
  LargeOperator = 1,
  Binary = 2,
  Relation = 3,
  Opening = 4,
  Closing = 5,
  Punctuation = 6,
  Fence = 7, // a bar that can open, close or separate
  Inner = 8,
};

enum class FenceRole : std::uint8_t { Opening = 0, Closing = 1, Middle = 2, None = 255 };

// What a class lookup answers for a symbol that has a class.
struct MathClassPair {
  FenceRole fence;
  MathClass math_class;
  friend constexpr bool operator==(MathClassPair, MathClassPair) = default;
};

// One atom of math content: a half-open byte range of the document with its class.
struct MathAtom {
  std::uint32_t start;
  std::uint32_t end;
  MathClass math_class;
  FenceRole fence;
  friend constexpr bool operator==(const MathAtom&, const MathAtom&) = default;
};

// The atoms of one element: a single atom, or one atom per Unicode scalar value of a WORD
// token, read from the token's text in place (the run keeps the token's text alive).
class MathAtoms {
public:
  static MathAtoms single(MathAtom atom);
  static MathAtoms run(std::uint32_t start, tree::GreenTokenRef token);

  // The next atom, or nothing once all are given.
  std::optional<MathAtom> next();

private:
  MathAtoms() = default;
  MathAtom atom_{};
  bool done_ = false;
  tree::GreenTokenRef token_; // set for a character run
  std::uint32_t start_ = 0;
  std::uint32_t position_ = 0;
};

namespace math {

// The atoms of a node or token of a math syntax tree.
MathAtoms atoms(const tree::SyntaxElement& element);
// The step of MathAtoms.
std::optional<MathAtom> char_atom(MathAtoms& atoms);

// The class of a character, of a token and of a command name (without its backslash);
// nothing for a symbol without a class (it counts as ordinary, not a delimiter).
std::optional<MathClassPair> char_class(char32_t c);
std::optional<MathClassPair> token_class(const tree::SyntaxToken& token);
std::optional<MathClassPair> token_class(syntax::SyntaxKind kind, std::string_view text);
std::optional<MathClassPair> command_class(std::string_view name);

} // namespace math

} // namespace quorvel::semantic
