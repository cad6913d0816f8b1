#pragma once

#include "syntax/bibtex/kind.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>

// Typed accessors over BibTeX syntax trees. They never fail on ordinary trees: a missing child or
// an empty text gives "nothing". Texts are owned copies.
namespace quorvel::bib::syntax {

using tree::SyntaxElement;
using tree::SyntaxNode;
using tree::SyntaxToken;
using tree::TextRange;

inline SyntaxKind kind_of(const SyntaxNode& node) {
  return from_raw(node.raw_kind());
}
inline SyntaxKind kind_of(const SyntaxToken& token) {
  return from_raw(token.raw_kind());
}
inline SyntaxKind kind_of(const SyntaxElement& element) {
  return from_raw(element.raw_kind());
}

// The first child node of the kind; nothing when there is none.
std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, SyntaxKind kind);

// The texts of the node's direct WORD and NUMBER tokens in order (nested nodes skipped); nothing
// when that is empty.
std::optional<std::string> word_text(const SyntaxNode& node);

// The plain text of a value: the node's text trimmed of Unicode white space, one pair of outer
// quotes or braces dropped (the first and last byte, whether or not they belong together), and
// every run of white space inside made one space.
std::string value_text(const SyntaxNode& node);

// A text and the range of the node it comes from.
struct NamedRange {
  std::string text;
  TextRange range;
  friend bool operator==(const NamedRange&, const NamedRange&) = default;
};

// ENTRY, STRING_ENTRY, PREAMBLE_ENTRY and COMMENT_ENTRY nodes.
struct Entry {
  static std::optional<SyntaxNode> type_node(const SyntaxNode& entry) {
    return first_child_of_kind(entry, SyntaxKind::ENTRY_TYPE);
  }
  static std::optional<SyntaxNode> key_node(const SyntaxNode& entry) {
    return first_child_of_kind(entry, SyntaxKind::KEY);
  }
  static std::optional<SyntaxNode> first_field(const SyntaxNode& entry) {
    return first_child_of_kind(entry, SyntaxKind::FIELD);
  }
  // The entry type as written (`Article`); nothing without one.
  static std::optional<std::string> type_name(const SyntaxNode& entry);
  // The cite key as written, with the KEY node's range; nothing without key text.
  static std::optional<NamedRange> key(const SyntaxNode& entry);
  // The plain value text of the first field named `name` (ASCII letters in any case) that has a
  // value; nothing when there is none or that text is empty (later fields of the name are not
  // consulted then).
  static std::optional<std::string> field_value(const SyntaxNode& entry, std::string_view name);
};

struct Field {
  static std::optional<SyntaxNode> cast(const SyntaxNode& node) {
    if (kind_of(node) == SyntaxKind::FIELD) return node;
    return std::nullopt;
  }
  static std::optional<SyntaxNode> name_node(const SyntaxNode& field) {
    return first_child_of_kind(field, SyntaxKind::FIELD_NAME);
  }
  static std::optional<SyntaxNode> value(const SyntaxNode& field) {
    return first_child_of_kind(field, SyntaxKind::VALUE);
  }
  // The field name as written; nothing without one.
  static std::optional<std::string> name_text(const SyntaxNode& field);
};

struct StringEntry {
  // The name that an @string defines (its first field's name) with the FIELD_NAME's range.
  static std::optional<NamedRange> name(const SyntaxNode& entry);
};

struct Literal {
  // A macro name used as a value part: the LITERAL's word with the LITERAL's range; nothing for
  // a number.
  static std::optional<NamedRange> macro_name(const SyntaxNode& literal);
};

} // namespace quorvel::bib::syntax
