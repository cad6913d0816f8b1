#pragma once

#include "lsp/messages.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <variant>

namespace quorvel::lsp {

// What a completion item carries in its `data` so that completionItem/resolve can find its
// documentation later: a citation key with the document it was completed in, or a command or
// environment name with that document. Written as a JSON object whose "kind" ("Citation",
// "Command" or "Environment") names the variant:
//   {"kind": "Citation", "lint_path": "/p/main.tex", "key": "knuth84"}
//   {"kind": "Command", "name": "section", "file": "/p/main.tex"}
//   {"kind": "Environment", "name": "figure", "file": "/p/main.tex"}
struct CompletionResolveData {
  struct Citation {
    std::filesystem::path lint_path;
    std::string key;
    friend bool operator==(const Citation&, const Citation&) = default;
  };
  struct Command {
    std::string name; // without backslash
    std::filesystem::path file;
    friend bool operator==(const Command&, const Command&) = default;
  };
  struct Environment {
    std::string name;
    std::filesystem::path file;
    friend bool operator==(const Environment&, const Environment&) = default;
  };

  std::variant<Citation, Command, Environment> value;

  // The JSON object of the payload; none when it cannot be written (a path that is not valid
  // UTF-8), and the item is then sent without data.
  std::optional<Json> to_value() const;

  // The payload from an item's data: an object whose "kind" is one of the three names (exactly)
  // with both fields of that variant as strings. The error says what does not fit.
  static tl::expected<CompletionResolveData, std::string> deserialize(const Json& value);

  friend bool operator==(const CompletionResolveData&, const CompletionResolveData&) = default;
};

} // namespace quorvel::lsp
