#pragma once

#include "semantic/signature.hpp"

#include <map>
#include <optional>
#include <string_view>

namespace quorvel::declarations {

// Byte-wise order of names that can be probed with a string_view.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a < b; }
};

// What the configuration's `commands` and `environments` tables declare: a signature database
// (environments declared with `like`, delimiter commands) and, for each declared command, the
// reference or citation command it stands for. The empty value declares nothing.
struct ResolvedDeclarations {
  semantic::SignatureDb signatures;
  std::map<tree::CompactString, tree::CompactString, NameLess> like_targets;

  // The reference or citation command that a declared command stands for.
  std::optional<std::string_view> like_target(std::string_view command) const;

  friend bool operator==(const ResolvedDeclarations& a, const ResolvedDeclarations& b);
};

// The part that parsing depends on: the signature maps, with `like_targets` left empty, so a
// change of `like` targets alone leaves it equal.
ResolvedDeclarations parse_declarations(const ResolvedDeclarations& declarations);

// The part that the semantic model depends on: `like_targets` only, with empty signature maps,
// so a change of the signature maps alone leaves it equal.
ResolvedDeclarations semantic_declarations(const ResolvedDeclarations& declarations);

} // namespace quorvel::declarations
