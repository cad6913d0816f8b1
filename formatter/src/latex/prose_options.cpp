/*
 * Turns the configured language and abbreviation lists into the settings the sentence wrapping
 * reads. The tag is lower-cased once, then its primary subtag picks both the language and the
 * extra table entries, while each abbreviation goes through the same normalisation wherever it
 * comes from.
 */
#include "latex/prose_options.hpp"

#include "latex/prose_chars.hpp"
#include "unicode/lowercase.hpp"

namespace quorvel::formatter::core {

namespace {

using prose::is_closer;
using prose::is_list_separator;
using prose::is_opener;

void append_normalized(const std::vector<std::string>& entries, std::vector<std::string>& out) {
  for (const std::string& entry : entries)
    out.push_back(normalize_abbreviation(entry));
}

} // namespace

// The result is a view into the tag, so the tag's storage must outlive it. "de-at" gives "de"; a
// tag that begins with a separator gives an empty subtag.
std::string_view primary_subtag(std::string_view tag) {
  return tag.substr(0, tag.find_first_of("_-"));
}

Lang lang_from_tag(std::optional<std::string_view> tag) {
  if (!tag) return Lang::English;
  const std::string_view primary = primary_subtag(*tag);
  if (primary == "cs") return Lang::Czech;
  if (primary == "de") return Lang::German;
  if (primary == "es") return Lang::Spanish;
  if (primary == "fr") return Lang::French;
  return Lang::English;
}

// For "[e.g.,]" the "]" goes first, then the "[", and that leaves the comma at the end for the
// last loop: "e.g.". An entry made up of quotes alone ends up empty.
std::string normalize_abbreviation(std::string_view entry) {
  while (!entry.empty() && is_closer(entry.back()))
    entry.remove_suffix(1);
  while (!entry.empty() && is_opener(entry.front()))
    entry.remove_prefix(1);
  while (!entry.empty() && is_list_separator(entry.back()))
    entry.remove_suffix(1);
  return unicode::lowercase_full(entry);
}

std::vector<std::string> abbreviations_for(const AbbreviationTable& table,
                                           std::optional<std::string_view> tag) {
  std::vector<std::string> out;
  if (const auto found = table.find("default"); found != table.end()) {
    append_normalized(found->second, out);
  }
  if (tag) {
    // The map's default ordering looks up by std::string, so the view is copied into a key.
    if (const auto found = table.find(std::string(primary_subtag(*tag))); found != table.end()) {
      append_normalized(found->second, out);
    }
  }
  return out;
}

ProseOptions prose_options(const std::optional<std::string>& lang, const AbbreviationTable& table,
                           std::span<const std::string> extra) {
  std::optional<std::string> tag;
  // The comparisons that follow are byte for byte, so "DE-AT" must become "de-at" to match. Table
  // keys are not lower-cased: one written "DE" is not found.
  if (lang) tag = unicode::lowercase_full(*lang);
  ProseOptions options;
  options.lang = lang_from_tag(tag);
  options.abbreviations = abbreviations_for(table, tag);
  for (const std::string& entry : extra)
    options.abbreviations.push_back(normalize_abbreviation(entry));
  return options;
}

ProseOptions prose_options_lsp(const std::optional<std::string>& lang,
                               const AbbreviationTable& table) {
  return prose_options(lang, table);
}

} // namespace quorvel::formatter::core
