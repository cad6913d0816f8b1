#include "bibtex/kept_content.hpp"

#include "bibtex/words.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/properties.hpp"

#include <algorithm>

namespace quorvel::bib::formatter {

namespace {

using bib::syntax::kind_of;

// Runs of blanks (`is_value_blank`) made one space, none at the ends.
std::string collapse(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (is_value_blank(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A value with its parts in order: quotes that may become braces count as braces.
std::string value_signature(const tree::SyntaxNode& value) {
  std::string out;
  for (const tree::SyntaxNode& part : value.children()) {
    const SyntaxKind kind = kind_of(part);
    if (kind != SyntaxKind::BRACE_GROUP && kind != SyntaxKind::QUOTED &&
        kind != SyntaxKind::LITERAL) {
      continue;
    }
    if (!out.empty()) out += " # ";
    const std::string text = part.text();
    if (kind == SyntaxKind::LITERAL) {
      out += text;
    } else if (kind == SyntaxKind::BRACE_GROUP || is_convertible_quoted(text)) {
      out += "{" + collapse(std::string_view(text).substr(1, text.size() - 2)) + "}";
    } else {
      out += collapse(text);
    }
  }
  return out;
}

// The `%` comments below a node, sorted.
std::string comments_of(const tree::SyntaxNode& node) {
  std::vector<std::string> comments;
  for (const tree::SyntaxNode& inner : node.descendants()) {
    if (kind_of(inner) == SyntaxKind::COMMENT) comments.push_back(collapse(inner.text()));
  }
  std::sort(comments.begin(), comments.end());
  std::string out;
  for (const std::string& comment : comments)
    out += comment + "\n";
  return out;
}

// What a top-level node must keep through formatting, as one text; empty for a node that may
// disappear (junk that is only white space).
std::string node_signature(const tree::SyntaxNode& node) {
  const SyntaxKind kind = kind_of(node);
  if (kind == SyntaxKind::JUNK) {
    const std::string text = node.text();
    return std::string(unicode::trim_white_space(text));
  }
  if (kind == SyntaxKind::COMMENT_ENTRY) return node.text();
  std::string out = std::string(bib::kind_name(kind)) + "|" +
                    unicode::lowercase_full(bib::syntax::Entry::type_name(node).value_or("")) + "|";
  if (const auto key = bib::syntax::Entry::key(node)) out += key->text;
  std::vector<std::string> fields;
  for (const tree::SyntaxNode& child : node.children()) {
    if (kind_of(child) == SyntaxKind::FIELD) {
      const auto value = bib::syntax::Field::value(child);
      fields.push_back(unicode::lowercase_full(bib::syntax::Field::name_text(child).value_or("")) +
                       " = " + (value ? value_signature(*value) : std::string()));
    } else if (kind_of(child) == SyntaxKind::VALUE) {
      fields.push_back(value_signature(child));
    }
  }
  // An entry's fields may be reordered; an @string's or @preamble's one value may not move.
  if (kind == SyntaxKind::ENTRY) std::sort(fields.begin(), fields.end());
  for (const std::string& field : fields)
    out += "|" + field;
  return out + "|" + comments_of(node);
}

} // namespace

std::vector<std::string> kept_content(const tree::SyntaxNode& root) {
  std::vector<std::string> out;
  for (const tree::SyntaxNode& node : root.children()) {
    std::string signature = node_signature(node);
    if (!signature.empty()) out.push_back(std::move(signature));
  }
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace quorvel::bib::formatter
