#pragma once

#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// What a `.bib` file holds as a bibliography: its keyed entries, its @string definitions and every
// use of a string macro in a field value. Owned texts and plain ranges only, no tree nodes.
namespace quorvel::bib::semantic {

using tree::TextRange;

// One ENTRY node that has a key.
struct Entry {
  std::string entry_type; // lower-cased; empty when the entry has no type text
  std::string key;        // as written
  std::optional<std::string> title;
  std::optional<std::string> author; // `author`, else `editor` when there is no usable author
  TextRange key_range;
  TextRange range;
  // An earlier entry of the file has the same key, compared after Unicode lower-casing.
  bool duplicate = false;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// One @string definition.
struct StringDef {
  std::string name; // lower-cased
  TextRange range;  // the FIELD_NAME
  friend bool operator==(const StringDef&, const StringDef&) = default;
};

// A bare word used as a value part of an entry or an @string.
struct MacroUse {
  std::string name; // lower-cased
  TextRange range;  // the LITERAL
  // Some @string of the file (before or after the use) or a month macro defines it.
  bool defined = false;
  friend bool operator==(const MacroUse&, const MacroUse&) = default;
};

// The @string definitions with the names that some value uses.
struct StringUsage {
  const std::vector<StringDef>& strings;
  std::unordered_set<std::string> used;
};

struct Model {
  std::vector<Entry> entries;
  std::vector<StringDef> strings;
  std::vector<MacroUse> macro_uses;

  // The model of a BibTeX ROOT node.
  static Model build(const tree::SyntaxNode& root);

  StringUsage string_usage() const;
};

} // namespace quorvel::bib::semantic
