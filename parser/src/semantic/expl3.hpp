#pragma once

#include "tree/cursor.hpp"
#include "tree/green.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Reading expl3 function names (the argument signature after the name's last colon) and
// grouping the elements of a block of expl3 code into statements.
namespace quorvel::semantic::expl3 {

enum class ArgShape : std::uint8_t {
  SingleToken = 0,   // N, V
  Braced = 1,        // c, e, f, n, o, v, x
  Branch = 2,        // a T or F in the trailing run
  ParameterText = 3, // p
};

// The shapes of the letters after the last `:` of a command name (without backslash); nothing
// without a colon or with an unsupported letter. A name ending in `:` gives an empty list.
std::optional<std::vector<ArgShape>> signature_args(std::string_view name);

// The number of trailing T/F letters of the signature; nothing when there are none.
std::optional<std::size_t> branch_suffix_len(std::string_view name);

// A readable signature without copying it: `letters` are the letters after the last colon,
// of which the last `branches` are the trailing T/F run.
struct SignatureView {
  std::string_view letters;
  std::size_t branches = 0;

  std::size_t size() const { return letters.size(); }
  ArgShape shape_at(std::size_t i) const;
};
// Nothing exactly when `signature_args` gives nothing.
std::optional<SignatureView> read_signature(std::string_view name);

// The role of one element of a block of expl3 code: a set of the bits below.
struct Expl3Role {
  // The last element of a statement, or a comment, doc margin or guard ending its line.
  static constexpr std::uint8_t BREAK_AFTER = 1;
  // An expl3 call that starts after the first element of a plain statement.
  static constexpr std::uint8_t EMBEDDED_CALL = 2;
  // Every element of a call statement when material or a comment follows its arguments on
  // the same line.
  static constexpr std::uint8_t CALL_WITH_TAIL = 4;
  // Every element of a plain statement, from its first to its last significant element.
  static constexpr std::uint8_t PLAIN_STATEMENT = 8;

  std::uint8_t bits = 0;

  constexpr bool has(std::uint8_t flag) const { return (bits & flag) != 0; }
  constexpr void set(std::uint8_t flag) { bits = static_cast<std::uint8_t>(bits | flag); }
  friend constexpr bool operator==(Expl3Role, Expl3Role) = default;
};

using ElementList = std::span<const tree::SyntaxElement>;
// The green elements of an element list, in the same order; the analysis reads only kinds,
// token texts and the children of nodes, which the green tree holds.
using GreenList = std::span<const tree::GreenElement* const>;

std::vector<const tree::GreenElement*> green_elements(ElementList list);

// Whether the first token among the node's children (child nodes are skipped) is one of
// `\ExplSyntaxOn`, `\ExplSyntaxOff`, `\ProvidesExplFile`, `\ProvidesExplClass` and
// `\ProvidesExplPackage`.
bool is_syntax_switch(const tree::SyntaxNode& node);
bool is_syntax_switch(const tree::GreenNode& node);

// A COMMAND node that is a syntax switch or whose name has a readable signature.
bool is_call(const tree::SyntaxElement& element);
bool is_call(const tree::GreenElement& element);

// Matches the expl3 call at `index` against the elements that follow it (its own children
// first). The index of the call's last element, or nothing when the element is no call or its
// arguments do not match.
std::optional<std::size_t> call_extent(ElementList list, std::size_t index);
std::optional<std::size_t> call_extent(GreenList list, std::size_t index);

// Marks the plain statement that starts at `start` (a significant element) in `roles` and
// answers where scanning resumes: the newline that ends it, the element after a command that
// ends it, or the end of the list.
// Roles past the end of `roles` are not set.
std::size_t plain_statement_end(ElementList list, std::size_t start, std::span<Expl3Role> roles);
std::size_t plain_statement_end(GreenList list, std::size_t start, std::span<Expl3Role> roles);

// Groups the elements into statements: one role per element.
std::vector<Expl3Role> argument_roles(ElementList list);
std::vector<Expl3Role> argument_roles(GreenList list);

} // namespace quorvel::semantic::expl3
