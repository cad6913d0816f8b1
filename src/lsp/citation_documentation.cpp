/*
 * Builds the texts that describe a bibliography entry, in two styles. The markdown form copies
 * field values as written, delimiters included, while the one-line detail goes through
 * `bib_field_text`, which yields plain text. Both find fields with `first_field_named`, so a
 * repeated field counts only at its first occurrence. The entry type and key come from the caller
 * and are not read from the node.
 */
#include "lsp/citation_documentation.hpp"

#include "syntax/bibtex/nodes.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Adding 32 turns an ASCII capital into its small letter: `T` is 84 and `t` is 116. Other
    // bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry's first FIELD child named `name` (ASCII case ignored), with its name as written.
struct NamedField {
  tree::SyntaxNode field;
  // Keeps the entry's own spelling for display: a field written `Title` is found as `title` but
  // shown as `Title`.
  std::string written_name;
};
std::optional<NamedField> first_field_named(const tree::SyntaxNode& entry, std::string_view name) {
  for (const tree::SyntaxNode& child : entry.children()) {
    if (!bib::syntax::Field::cast(child)) continue;
    std::optional<std::string> written = bib::syntax::Field::name_text(child);
    if (written && ascii_iequal(*written, name)) return NamedField{child, std::move(*written)};
  }
  return std::nullopt;
}

std::string_view trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t start = text.find_first_not_of(kBlanks);
  // Text of blanks only must return here, because `substr` throws when its start is `npos`.
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

} // namespace

std::string citation_markdown(std::string_view entry_type, std::string_view key,
                              const tree::SyntaxNode& entry) {
  std::string out = fmt::format("@{} · `{}`", entry_type, key);
  // This order is the order of the paragraphs, whatever the order of the fields in the entry.
  constexpr std::array<std::string_view, 6> kShown{"author", "editor",  "title",
                                                   "year",   "journal", "booktitle"};
  for (std::string_view name : kShown) {
    const std::optional<NamedField> field = first_field_named(entry, name);
    if (!field) continue;
    const std::optional<tree::SyntaxNode> value = bib::syntax::Field::value(field->field);
    if (!value) continue;
    // Needs a named string: `shown` is a view into it and would dangle over a temporary.
    const std::string written = value->text();
    const std::string_view shown = trim_blanks(written);
    if (shown.empty()) continue;
    out += fmt::format("\n\n**{}:** {}", field->written_name, shown);
  }
  return out;
}

// Folds three cases into none, a missing field, a missing value and an empty text, so that callers
// can fall back with one test.
std::optional<std::string> bib_field_text(const tree::SyntaxNode& entry, std::string_view name) {
  const std::optional<NamedField> field = first_field_named(entry, name);
  if (!field) return std::nullopt;
  const std::optional<tree::SyntaxNode> value = bib::syntax::Field::value(field->field);
  if (!value) return std::nullopt;
  std::string text = bib::syntax::value_text(*value);
  if (text.empty()) return std::nullopt;
  return text;
}

std::string first_author(std::string_view authors) {
  // Without " and " the search gives `npos`, and `substr` then takes the whole list. `Knuth, D.
  // and Lamport, L.` gives `Knuth, D.`.
  return std::string(trim_blanks(authors.substr(0, authors.find(" and "))));
}

std::string citation_detail(std::string_view entry_type, const tree::SyntaxNode& entry) {
  std::optional<std::string> author = bib_field_text(entry, "author");
  // The editor stands in when the author is absent or empty, so `author = {}` does not hide an
  // editor.
  if (!author) author = bib_field_text(entry, "editor");
  const std::optional<std::string> year = bib_field_text(entry, "year");
  if (author && year) return fmt::format("{} ({})", first_author(*author), *year);
  if (author) return first_author(*author);
  if (year) return fmt::format("({})", *year);
  return fmt::format("@{}", entry_type);
}

} // namespace quorvel::lsp
