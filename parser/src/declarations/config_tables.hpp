#pragma once

#include <map>
#include <optional>
#include <vector>

#include "tree/compact_string.hpp"

namespace quorvel::declarations {

// One entry of the configuration table `commands`.
struct CommandDecl {
  std::optional<tree::CompactString> like;
  friend bool operator==(const CommandDecl&, const CommandDecl&) = default;
};

// One entry of the configuration table `environments`. One leading backslash of each `begin`
// and `end` element is removed when the configuration is read.
struct EnvironmentDecl {
  std::vector<tree::CompactString> begin;
  std::vector<tree::CompactString> end;
  std::optional<tree::CompactString> like;
  friend bool operator==(const EnvironmentDecl&, const EnvironmentDecl&) = default;
};

// Both tables, ordered by name (byte-wise).
using CommandTable = std::map<tree::CompactString, CommandDecl>;
using EnvironmentTable = std::map<tree::CompactString, EnvironmentDecl>;

} // namespace quorvel::declarations
