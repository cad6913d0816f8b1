#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Typed views and small accessors over LaTeX syntax trees. They never fail on ordinary trees:
// a missing child, a node inside a group or an empty name give "nothing".
namespace quorvel::syntax {

using tree::CompactString;
using tree::SyntaxElement;
using tree::SyntaxNode;
using tree::SyntaxToken;
using tree::TextRange;
using tree::TextSize;

SyntaxKind kind_of_node(const SyntaxNode& node);
SyntaxKind kind_of_token(const SyntaxToken& token);
SyntaxKind kind_of(const SyntaxElement& element);
TextRange element_text_range(const SyntaxElement& element);
inline TextRange node_text_range(const SyntaxElement& element) {
  return element_text_range(element);
}

// ---- child finders: direct children only, first match -----------------------------------
std::optional<SyntaxToken> first_control_word(const SyntaxNode& node);
inline std::optional<SyntaxToken> control_word_of(const SyntaxNode& node) {
  return first_control_word(node);
}
std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, SyntaxKind kind);
inline std::optional<SyntaxNode> first_begin(const SyntaxNode& n) {
  return first_child_of_kind(n, SyntaxKind::BEGIN);
}
inline std::optional<SyntaxNode> first_end(const SyntaxNode& n) {
  return first_child_of_kind(n, SyntaxKind::END);
}
inline std::optional<SyntaxNode> first_command(const SyntaxNode& n) {
  return first_child_of_kind(n, SyntaxKind::COMMAND);
}
inline std::optional<SyntaxNode> first_optional(const SyntaxNode& n) {
  return first_child_of_kind(n, SyntaxKind::OPTIONAL);
}
inline std::optional<SyntaxNode> name_group(const SyntaxNode& n) {
  return first_child_of_kind(n, SyntaxKind::NAME_GROUP);
}
inline std::optional<SyntaxNode> name_group_of(const SyntaxNode& n) {
  return name_group(n);
}
// The GROUP child with 0-based index n among the GROUP children.
std::optional<SyntaxNode> nth_group(const SyntaxNode& node, std::uint32_t n);
std::optional<std::string> nth_group_text(const SyntaxNode& node, std::uint32_t n);

// ---- plain text of a group -----------------------------------------------------------------
struct PlainText {
  std::string text;
  TextSize inner_start = 0;         // end of the opening brace, or the group's own start
  std::optional<TextRange> content; // absent when only braces are present
};

class Group {
public:
  static std::optional<Group> cast(SyntaxNode node);
  const SyntaxNode& node() const { return node_; }

  // The text between the braces when the group holds tokens only (and no `#`).
  static std::optional<PlainText> plain_text(const SyntaxNode& group);
  static std::optional<std::string> plain_text_string(const SyntaxNode& group);
  // The content range (or an empty range at the inner start) and the text.
  static std::optional<std::pair<TextRange, std::string>>
  plain_text_with_range(const SyntaxNode& group);
  // All token texts below the node with one leading "{" and one trailing "}" removed.
  static std::string inner_text(const SyntaxNode& node);
  static std::string inner_text_of(const SyntaxNode& node) { return inner_text(node); }

private:
  explicit Group(SyntaxNode node) : node_(std::move(node)) {}
  SyntaxNode node_;
};

class Optional {
public:
  static std::optional<Optional> cast(SyntaxNode node);
  const SyntaxNode& node() const { return node_; }

private:
  explicit Optional(SyntaxNode node) : node_(std::move(node)) {}
  SyntaxNode node_;
};

class ControlWord {
public:
  static std::optional<ControlWord> cast(SyntaxToken token);
  const SyntaxToken& token() const { return token_; }

private:
  explicit ControlWord(SyntaxToken token) : token_(std::move(token)) {}
  SyntaxToken token_;
};

class Command {
public:
  static std::optional<Command> cast(SyntaxNode node);
  const SyntaxNode& node() const { return node_; }

  // The first CONTROL_WORD child's text with every leading backslash removed.
  static std::optional<CompactString> name(const SyntaxNode& node);
  std::optional<CompactString> name() const { return name(node_); }
  static std::optional<SyntaxNode> group(const SyntaxNode& node, std::uint32_t n) {
    return nth_group(node, n);
  }
  static std::optional<std::string> group_text(const SyntaxNode& node, std::uint32_t n) {
    return nth_group_text(node, n);
  }
  static std::optional<std::pair<TextRange, std::string>>
  group_text_with_range(const SyntaxNode& node, std::uint32_t n);
  // From the node's start to the end of its first GROUP child; the whole node without one.
  static TextRange head_range(const SyntaxNode& node);

private:
  explicit Command(SyntaxNode node) : node_(std::move(node)) {}
  SyntaxNode node_;
};

class Environment {
public:
  static std::optional<Environment> cast(SyntaxNode node);
  const SyntaxNode& node() const { return node_; }
  static std::optional<SyntaxNode> begin(const SyntaxNode& env) { return first_begin(env); }
  static std::optional<std::string> name(const SyntaxNode& env);

private:
  explicit Environment(SyntaxNode node) : node_(std::move(node)) {}
  SyntaxNode node_;
};

class Begin {
public:
  // The environment name at a BEGIN node: its NAME_GROUP text, else the name of the declared
  // delimiter command that opens it.
  static std::optional<std::string> name(const SyntaxNode& begin);
  // The plain text of the NAME_GROUP child of a BEGIN or END node.
  static std::optional<std::string> name_group_text(const SyntaxNode& node);
  // The content range of the NAME_GROUP child; nothing when missing, not plain, or empty.
  static std::optional<TextRange> name_range(const SyntaxNode& node);
};

class End {
public:
  static std::optional<TextRange> name_range(const SyntaxNode& node) {
    return Begin::name_range(node);
  }
};

// ---- names ----------------------------------------------------------------------------------
inline std::optional<CompactString> control_word_name_of(const SyntaxNode& node) {
  return Command::name(node);
}
std::optional<TextRange> control_word_range(const SyntaxNode& node);
inline std::optional<TextRange> control_word_range_of(const SyntaxNode& node) {
  return control_word_range(node);
}
// The first CONTROL_WORD child's text without its backslash, unless it is empty, `\begin`, a
// lone backslash, or does not start with a backslash.
std::optional<std::string> delimiter_command_name(const SyntaxNode& node);
// At a BEGIN node Begin::name; elsewhere the plain text of the NAME_GROUP child.
std::optional<std::string> begin_end_name(const SyntaxNode& node);
// The first COMMAND child's name, else a VERB child holding `\name`.
std::optional<std::string> first_command_or_verb_name(const SyntaxNode& node);
// A token whose text is a single digit 1 to 9 (the word after "#" in "#1").
bool is_parameter_digit(const SyntaxToken& token);

} // namespace quorvel::syntax
