/*
 * Turns the `doi` and `url` fields of a parsed BibTeX tree into link records. Each FIELD node
 * passes through a chain of steps: its name is checked, its value must be one braced or quoted
 * part, the trimmed text becomes a target, and `web_address` has the last word on the address. A
 * step that yields nothing drops that field alone, and the walk goes on. The recorded range covers
 * the text as written, while the address may be longer than that text.
 */
#include "lsp/document_links.hpp"
#include "lsp/web_address.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>

namespace quorvel::lsp {

namespace {

namespace bs = bib::syntax;
using bib::SyntaxKind;

// The public DOI resolver, and the older host it was reached at; both are stripped from a
// value, in these forms, before the DOI is linked to the first.
constexpr std::string_view kDoiResolver = "https://doi.org/";
constexpr std::array<std::string_view, 4> kDoiPrefixes{"https://doi.org/", "http://doi.org/",
                                                       "https://dx.doi.org/", "http://dx.doi.org/"};

// Folds only A to Z, so the bytes of multi-byte UTF-8 characters pass through unchanged.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The single braced or quoted part of a value; none for a concatenation, a macro or a number.
std::optional<tree::SyntaxNode> single_delimited_part(const tree::SyntaxNode& value) {
  std::optional<tree::SyntaxNode> part;
  for (const tree::SyntaxElement& child : value.children_with_tokens()) {
    const SyntaxKind kind = bs::kind_of(child);
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE ||
        kind == SyntaxKind::COMMENT)
      continue;
    // A second part or a bare token ends the search: in `{10.1} # {5}` the text of the first group
    // alone would be a wrong target.
    if (part || child.is_token()) return std::nullopt;
    part = child.node();
  }
  if (!part) return std::nullopt;
  const SyntaxKind kind = bs::kind_of(*part);
  if (kind != SyntaxKind::BRACE_GROUP && kind != SyntaxKind::QUOTED) return std::nullopt;
  return part;
}

// The text between the delimiters of a part, without surrounding blanks, and its range.
std::optional<std::pair<std::string, tree::TextRange>>
delimited_text(const tree::SyntaxNode& part) {
  const std::string text = part.text();
  const bool braced = bs::kind_of(part) == SyntaxKind::BRACE_GROUP;
  const char open = braced ? '{' : '"';
  const char close = braced ? '}' : '"';
  // The size test comes first because a lone `"` is both front and back, and would otherwise pass
  // as an opened and closed part.
  if (text.size() < 2 || text.front() != open || text.back() != close) return std::nullopt;
  const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
  const std::string_view trimmed = unicode::trim_white_space(inner);
  if (trimmed.empty()) return std::nullopt;
  // `trimmed` still points into `text`, so the pointer difference is its byte offset within the
  // part. For `{ 10.1/x }` at offset 20 the difference is 2, and the range is 22 to 28.
  const auto start = part.offset() + static_cast<tree::TextSize>(trimmed.data() - text.data());
  return std::make_pair(std::string(trimmed),
                        tree::TextRange::at(start, static_cast<tree::TextSize>(trimmed.size())));
}

bool has_white_space(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // Decodes whole characters rather than testing bytes, so blanks outside ASCII are found too.
    const unicode::Decoded decoded = unicode::decode_at(text, pos);
    if (unicode::is_white_space(decoded.code_point)) return true;
    pos += decoded.length;
  }
  return false;
}

std::optional<std::string> doi_target(std::string_view value) {
  for (const std::string_view prefix : kDoiPrefixes)
    while (value.starts_with(prefix))
      value.remove_prefix(prefix.size());
  while (value.starts_with("doi:"))
    value.remove_prefix(4);
  // Trimmed again because removing `doi:` from `doi: 10.1/x` leaves a leading blank.
  const std::string_view doi = unicode::trim_white_space(value);
  if (doi.size() < 3 || !doi.starts_with("10.") || has_white_space(doi)) return std::nullopt;
  return std::string(kDoiResolver) + std::string(doi);
}

std::optional<std::string> url_target(std::string_view value) {
  if (!value.starts_with("http://") && !value.starts_with("https://")) return std::nullopt;
  return std::string(value);
}

std::optional<LinkRecord> field_link(const tree::SyntaxNode& field) {
  const std::optional<std::string> name = bs::Field::name_text(field);
  if (!name) return std::nullopt;
  const std::string lowered = ascii_lower(*name);
  if (lowered != "doi" && lowered != "url") return std::nullopt;
  const std::optional<tree::SyntaxNode> value = bs::Field::value(field);
  if (!value) return std::nullopt;
  const std::optional<tree::SyntaxNode> part = single_delimited_part(*value);
  if (!part) return std::nullopt;
  const auto text = delimited_text(*part);
  if (!text) return std::nullopt;
  const std::optional<std::string> target =
      lowered == "doi" ? doi_target(text->first) : url_target(text->first);
  if (!target) return std::nullopt;
  std::optional<std::string> address = web_address(*target);
  if (!address) return std::nullopt;
  // For `doi = {10.1/x}` the address is the resolver's, but the range spans just the six bytes in
  // the braces.
  return LinkRecord{std::move(*address), text->second};
}

} // namespace

std::vector<LinkRecord> bib_links(const tree::SyntaxNode& root) {
  std::vector<LinkRecord> links;
  for (const tree::SyntaxNode& node : root.descendants()) {
    if (bs::kind_of(node) != SyntaxKind::FIELD) continue;
    if (std::optional<LinkRecord> link = field_link(node)) links.push_back(std::move(*link));
  }
  return links;
}

} // namespace quorvel::lsp
