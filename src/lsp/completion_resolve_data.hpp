#pragma once

#include "lsp/messages.hpp"

#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <variant>

// What a completion item carries in its `data` field so that completionItem/resolve can find
// the item's documentation later: the citation key or the command or environment name, and the
// document in which completion ran. Written as a JSON object whose "kind" names the variant.
namespace quorvel::lsp {

struct CitationResolve {
  std::string lint_path; // the document in which completion ran
  std::string key;
  friend bool operator==(const CitationResolve&, const CitationResolve&) = default;
};

struct CommandResolve {
  std::string name; // without backslash
  std::string file; // the document in which completion ran
  friend bool operator==(const CommandResolve&, const CommandResolve&) = default;
};

struct EnvironmentResolve {
  std::string name;
  std::string file;
  friend bool operator==(const EnvironmentResolve&, const EnvironmentResolve&) = default;
};

struct CompletionResolveData {
  std::variant<CitationResolve, CommandResolve, EnvironmentResolve> target;

  // {"kind": "Citation", "lint_path": ..., "key": ...}, {"kind": "Command", "name": ...,
  // "file": ...} or {"kind": "Environment", ...}; none when a text is not valid UTF-8 (a path
  // with such bytes cannot travel as a JSON string and come back the same).
  std::optional<Json> to_value() const;
  // The payload of such an object: "kind" one of the three names exactly and both fields of the
  // variant present as strings; the error says what is wrong.
  static tl::expected<CompletionResolveData, std::string> deserialize(const Json& value);

  friend bool operator==(const CompletionResolveData&, const CompletionResolveData&) = default;
};

} // namespace quorvel::lsp
