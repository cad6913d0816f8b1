/*
 * Reads names, keys and values out of BibTeX syntax trees. Lookups of child nodes go through
 * first_child_of_kind, texts are put together from a node's direct tokens by word_text, and
 * value_text works on the full text of a node instead. The accessors of entries and fields chain
 * these steps and give nothing as soon as one of them finds nothing.
 */
#include "syntax/bibtex/nodes.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::bib::syntax {

namespace {

// Folds only A to Z; other bytes, such as those of accented letters, must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + ('a' - 'A'));
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + ('a' - 'A'));
    if (x != y) return false;
  }
  return true;
}

// The words of a text split at runs of Unicode white space, joined by single spaces.
std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (unicode::is_white_space(d.code_point)) {
      // A space is only noted here and written before the next visible character, so none appears
      // at either end: ` a  b ` gives `a b`.
      pending_space = !out.empty();
    } else {
      if (pending_space) out += ' ';
      pending_space = false;
      out.append(text.substr(pos, d.length));
    }
    pos += d.length;
  }
  return out;
}

} // namespace

std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  for (const SyntaxNode& child : node.children()) {
    if (kind_of(child) == kind) return child;
  }
  return std::nullopt;
}

std::optional<std::string> word_text(const SyntaxNode& node) {
  std::string text;
  // Goes through the green children because the tokens are needed; they are joined without a
  // separator, so `foo` and `12` give `foo12`.
  const tree::GreenNode& green = node.green();
  for (const tree::GreenElement* child : green.children()) {
    const tree::GreenToken* token = child->as_token();
    if (!token) continue;
    const SyntaxKind kind = from_raw(token->kind());
    if (kind == SyntaxKind::WORD || kind == SyntaxKind::NUMBER) text.append(token->text());
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::string value_text(const SyntaxNode& node) {
  // Kept in a named string because the views below point into it until the result is copied out.
  const std::string whole = node.text();
  std::string_view text = unicode::trim_white_space(whole);
  // The length test keeps a lone quote from counting as both ends. Only the outer bytes are
  // compared, so `{A} and {B}` becomes `A} and {B`.
  if (text.size() >= 2 && ((text.front() == '"' && text.back() == '"') ||
                           (text.front() == '{' && text.back() == '}'))) {
    text = text.substr(1, text.size() - 2);
  }
  return collapse_white_space(text);
}

std::optional<std::string> Entry::type_name(const SyntaxNode& entry) {
  const auto type = type_node(entry);
  return type ? word_text(*type) : std::nullopt;
}

std::optional<NamedRange> Entry::key(const SyntaxNode& entry) {
  const auto key = key_node(entry);
  if (!key) return std::nullopt;
  auto text = word_text(*key);
  if (!text) return std::nullopt;
  return NamedRange{std::move(*text), key->text_range()};
}

std::optional<std::string> Entry::field_value(const SyntaxNode& entry, std::string_view name) {
  for (const SyntaxNode& child : entry.children()) {
    if (kind_of(child) != SyntaxKind::FIELD) continue;
    const auto field_name = Field::name_text(child);
    if (!field_name || !equals_ignoring_ascii_case(*field_name, name)) continue;
    const auto value = Field::value(child);
    // A field without a value is passed over, so a later one of the same name can still answer; a
    // value with empty text ends the search.
    if (!value) continue;
    std::string text = value_text(*value);
    if (text.empty()) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> Field::name_text(const SyntaxNode& field) {
  const auto name = name_node(field);
  return name ? word_text(*name) : std::nullopt;
}

std::optional<NamedRange> StringEntry::name(const SyntaxNode& entry) {
  // Only the first field counts: if it has no name, later fields are not tried.
  const auto field = Entry::first_field(entry);
  if (!field) return std::nullopt;
  const auto name = Field::name_node(*field);
  if (!name) return std::nullopt;
  auto text = word_text(*name);
  if (!text) return std::nullopt;
  return NamedRange{std::move(*text), name->text_range()};
}

std::optional<NamedRange> Literal::macro_name(const SyntaxNode& literal) {
  const tree::GreenNode& green = literal.green();
  for (const tree::GreenElement* child : green.children()) {
    const tree::GreenToken* token = child->as_token();
    if (!token) continue;
    const SyntaxKind kind = from_raw(token->kind());
    // Whichever comes first decides: a number before any word means there is no macro name.
    if (kind == SyntaxKind::NUMBER) return std::nullopt;
    if (kind == SyntaxKind::WORD)
      return NamedRange{std::string(token->text()), literal.text_range()};
  }
  return std::nullopt;
}

} // namespace quorvel::bib::syntax
