#include "declarations/from_config.hpp"

#include "declarations/key_path.hpp"
#include "semantic/reference_tables.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>

namespace quorvel::declarations {

namespace {

using semantic::EnvironmentSignature;
using semantic::SignatureDb;
using tree::CompactString;
using K = DeclarationError::Kind;

constexpr std::string_view kCommands = "commands";
constexpr std::string_view kEnvironments = "environments";

// Letters, "@", "_" and ":": the characters of a control word's name (with \makeatletter and
// expl3 syntax on). Digits, "-", a backslash and every non-ASCII character are refused.
bool is_control_word_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '_' || c == ':';
  });
}

bool is_reference_or_citation(std::string_view name) {
  return semantic::reference_kind(name) != semantic::ReferenceKind::None ||
         semantic::citation_kind(name) != semantic::CitationKind::None;
}

LocatedDeclarationError at(std::string path, K kind, CompactString first = {},
                           CompactString second = {}) {
  return {DeclarationError{kind, std::move(first), std::move(second)}, std::move(path)};
}

// The environment name of a delimiter written as "begin{name}" (or "end{name}" in the `end`
// list), trimmed; empty when the delimiter does not have that form or the braces hold only
// white space.
std::string_view written_out_environment(std::string_view delimiter, std::string_view word) {
  if (!delimiter.starts_with(word)) return {};
  const std::string_view rest = delimiter.substr(word.size());
  if (rest.size() < 2 || rest.front() != '{' || rest.back() != '}') return {};
  return unicode::trim_white_space(rest.substr(1, rest.size() - 2));
}

using Seen = std::map<CompactString, CompactString, NameLess>;

struct Validation {
  ResolvedDeclarations out;
  // Every delimiter accepted so far, across all environments, to the environment it belongs to.
  Seen seen;
};

std::optional<LocatedDeclarationError> check_command(Validation& v, const CompactString& name,
                                                     const CommandDecl& decl) {
  if (!is_control_word_name(name)) {
    return at(entry_path(kCommands, name), K::InvalidCommandName, name);
  }
  if (SignatureDb::builtin().command(name) != nullptr || is_reference_or_citation(name)) {
    return at(entry_path(kCommands, name), K::CuratedCommand, name);
  }
  if (!decl.like) return at(entry_path(kCommands, name), K::CommandDeclaresNothing);
  if (!is_reference_or_citation(*decl.like)) {
    return at(field_path(kCommands, name, "like"), K::LikeNotReferenceOrCitation, *decl.like);
  }
  v.out.like_targets.insert_or_assign(name, *decl.like);
  return std::nullopt;
}

// One list of delimiter spellings: `begin` (word "begin") or `end` (word "end").
std::optional<LocatedDeclarationError> check_delimiters(Validation& v, const CompactString& name,
                                                        std::span<const CompactString> list,
                                                        std::string_view word) {
  const bool opens = word == "begin";
  for (const CompactString& d : list) {
    const auto path = [&] { return field_path(kEnvironments, name, word); };
    if (std::string_view inner = written_out_environment(d, word); !inner.empty()) {
      return at(path(), K::DelimiterIsEnvironmentSyntax, d, CompactString(inner));
    }
    if (!is_control_word_name(d)) return at(path(), K::DelimiterNotControlWord, d);
    if (SignatureDb::builtin().command(d) != nullptr) {
      return at(path(), K::DelimiterIsKnownCommand, d);
    }
    if (auto it = v.seen.find(d.view()); it != v.seen.end()) {
      if (it->second == name) return at(path(), K::DelimiterRepeated, d);
      return at(path(), K::DelimiterTaken, d, it->second);
    }
    v.seen.emplace(d, name);
    if (opens) {
      v.out.signatures.insert_begin_delimiter(d, name);
    } else {
      v.out.signatures.insert_end_delimiter(d, name);
    }
  }
  return std::nullopt;
}

std::optional<LocatedDeclarationError> check_environment(Validation& v, const CompactString& name,
                                                         const EnvironmentDecl& decl) {
  const bool has_delimiters = !decl.begin.empty() || !decl.end.empty();
  if (!decl.like && !has_delimiters) {
    return at(entry_path(kEnvironments, name), K::EnvironmentDeclaresNothing);
  }
  // The signature that the delimiters must suit: the `like` target's, else the environment's own.
  const EnvironmentSignature* reference = nullptr;
  if (decl.like) {
    reference = SignatureDb::builtin().environment(*decl.like);
    if (reference == nullptr) {
      return at(field_path(kEnvironments, name, "like"), K::LikeNotBuiltinEnvironment, *decl.like);
    }
    v.out.signatures.declare_environment(name, *reference);
    if (!has_delimiters) return std::nullopt;
  } else {
    reference = SignatureDb::builtin().environment(name);
    if (reference == nullptr) return at(entry_path(kEnvironments, name), K::DelimitersNeedLike);
  }
  if (reference->verbatim_body) {
    return at(entry_path(kEnvironments, name), K::VerbatimDelimiters);
  }
  if (!reference->args.empty()) {
    return at(entry_path(kEnvironments, name), K::DelimitersWithArguments);
  }
  if (auto error = check_delimiters(v, name, decl.begin, "begin")) return error;
  return check_delimiters(v, name, decl.end, "end");
}

} // namespace

tl::expected<ResolvedDeclarations, LocatedDeclarationError>
from_config(const CommandTable& commands, const EnvironmentTable& environments) {
  Validation v;
  // Commands before environments, each table in byte-wise order of names (the maps' order).
  for (const auto& [name, decl] : commands) {
    if (auto error = check_command(v, name, decl)) return tl::make_unexpected(std::move(*error));
  }
  for (const auto& [name, decl] : environments) {
    if (auto error = check_environment(v, name, decl)) {
      return tl::make_unexpected(std::move(*error));
    }
  }
  return std::move(v.out);
}

} // namespace quorvel::declarations
