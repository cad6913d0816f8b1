#pragma once

#include "declarations/config_tables.hpp"
#include "declarations/resolved.hpp"

#include <cstdint>
#include <string>
#include <tl/expected.hpp>

namespace quorvel::declarations {

// Why a `commands` or `environments` entry of the configuration is rejected.
struct DeclarationError {
  enum class Kind : std::uint8_t {
    CommandDeclaresNothing = 0,
    InvalidCommandName = 1,
    CuratedCommand = 2,
    LikeNotReferenceOrCitation = 3,
    EnvironmentDeclaresNothing = 4,
    LikeNotBuiltinEnvironment = 5,
    VerbatimDelimiters = 6,
    DelimitersWithArguments = 7,
    DelimitersNeedLike = 8,
    DelimiterTaken = 9,
    DelimiterRepeated = 10,
    DelimiterIsEnvironmentSyntax = 11,
    DelimiterNotControlWord = 12,
    DelimiterIsKnownCommand = 13,
  };
  Kind kind;
  tree::CompactString first;  // the offending name, target or delimiter
  tree::CompactString second; // the other environment, or the name between the braces

  // The kind's text with its arguments. A delimiter is shown with one backslash in front; the
  // control characters of every shown name are written out ("\n", "\u{1b}").
  std::string message() const;
  friend bool operator==(const DeclarationError&, const DeclarationError&) = default;
};

// A rejection with the dotted TOML key path of the entry (or of its field).
struct LocatedDeclarationError {
  DeclarationError error;
  std::string path;

  // "`{path}`: {message}"
  std::string message() const;
  friend bool operator==(const LocatedDeclarationError&, const LocatedDeclarationError&) = default;
};

// Validates both tables (commands first, then environments, each in name order) and resolves
// them; stops at the first rejected entry.
tl::expected<ResolvedDeclarations, LocatedDeclarationError>
from_config(const CommandTable& commands, const EnvironmentTable& environments);

} // namespace quorvel::declarations
