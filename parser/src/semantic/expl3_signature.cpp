/*
 * Turns the letters after the last colon of an expl3 command name into argument shapes. The
 * signature is split in two: a closing run of T and F letters, kept as a count, and the letters
 * before it, which must all have a shape or the name has no signature.
 */
#include "semantic/expl3.hpp"

namespace quorvel::semantic::expl3 {
namespace {

bool is_branch_letter(char c) {
  return c == 'T' || c == 'F';
}

std::optional<ArgShape> shape_of(char letter) {
  switch (letter) {
  case 'N':
  case 'V':
    return ArgShape::SingleToken;
  case 'c':
  case 'e':
  case 'f':
  case 'n':
  case 'o':
  case 'v':
  case 'x':
    return ArgShape::Braced;
  case 'p':
    return ArgShape::ParameterText;
  default:
    return std::nullopt;
  }
}

// The letters after the last `:`, or nothing without a colon.
std::optional<std::string_view> signature_of(std::string_view name) {
  const auto colon = name.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return name.substr(colon + 1);
}

std::size_t trailing_branch_letters(std::string_view signature) {
  std::size_t n = 0;
  while (n < signature.size() && is_branch_letter(signature[signature.size() - 1 - n]))
    ++n;
  return n;
}

} // namespace

// For `nTF` with two branch letters the limit is 3 - 2 = 1, so index 0 is Braced and indices 1 and
// 2 are Branch.
ArgShape SignatureView::shape_at(std::size_t i) const {
  if (i >= letters.size() - branches) return ArgShape::Branch;
  // Every letter before the branch run was checked by read_signature.
  return shape_of(letters[i]).value_or(ArgShape::Braced);
}

// A name that ends in its colon has a valid signature with no letters, unlike a name without a
// colon.
std::optional<SignatureView> read_signature(std::string_view name) {
  const auto signature = signature_of(name);
  if (!signature) return std::nullopt;
  const std::size_t branches = trailing_branch_letters(*signature);
  const std::size_t leading = signature->size() - branches;
  for (std::size_t i = 0; i < leading; ++i) {
    if (!shape_of((*signature)[i])) return std::nullopt;
  }
  return SignatureView{*signature, branches};
}

std::optional<std::vector<ArgShape>> signature_args(std::string_view name) {
  const auto signature = read_signature(name);
  if (!signature) return std::nullopt;
  std::vector<ArgShape> shapes;
  shapes.reserve(signature->size());
  for (std::size_t i = 0; i < signature->size(); ++i)
    shapes.push_back(signature->shape_at(i));
  return shapes;
}

// The letters before the run are not checked here: `\foo:wTF` gives 2, though read_signature
// rejects it for the `w`. The result is never zero.
std::optional<std::size_t> branch_suffix_len(std::string_view name) {
  const auto signature = signature_of(name);
  if (!signature || signature->empty()) return std::nullopt;
  const std::size_t n = trailing_branch_letters(*signature);
  if (n == 0) return std::nullopt;
  return n;
}

} // namespace quorvel::semantic::expl3
