#pragma once

#include "declarations/resolved.hpp"
#include "semantic/signature.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::declarations {

using semantic::ArgSpec;
using semantic::EnvironmentSignature;
using semantic::NameMap;
using semantic::NameSet;

// The declaration sets that steer the lexer and the grammar of one parse. Names are without
// backslash and compared by exact bytes.
struct ParseDeclarations {
  // Document commands with a verbatim argument -> the arguments before it.
  NameMap<std::vector<ArgSpec>> verbatim_commands;
  // Those of them whose verbatim argument any two equal characters may delimit as well as
  // braces (xparse's `v`).
  NameSet delimited_verbatim_commands;
  // Document environments with a verbatim body -> the arguments before the body.
  NameMap<std::vector<ArgSpec>> verbatim_environments;
  // Built-in verbatim commands that the document redefines as ordinary ones.
  NameSet redefined_verbatim_commands;
  // Delimiter command -> the environment it opens / closes.
  NameMap<tree::CompactString> begin_delimiters;
  NameMap<tree::CompactString> end_delimiters;
  // Environment signatures declared in the configuration, consulted before the built-in ones.
  NameMap<EnvironmentSignature> environments;

  friend bool operator==(const ParseDeclarations&, const ParseDeclarations&) = default;

  // Adds the configuration's environments and delimiters; entries of `resolved` replace those
  // of the same name.
  void extend_from(const ResolvedDeclarations& resolved);

  std::optional<std::string_view> begin_delimiter_environment(std::string_view command) const;
  std::optional<std::string_view> end_delimiter_environment(std::string_view command) const;

  bool is_verbatim_environment(std::string_view name) const;
  bool is_math_environment(std::string_view name) const;
  bool is_statement_environment(std::string_view name) const;
  // Any of `block`, `math`, `list` or `noIndent`.
  bool is_block_environment(std::string_view name) const;
};

} // namespace quorvel::declarations
