#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

// The prose language, which picks the profile of abbreviations and sentence starters that the
// sentence-per-line wrap modes use. Every other or missing language is English.
enum class Lang : std::uint8_t { English = 0, Czech = 1, German = 2, Spanish = 3, French = 4 };

// The configuration's `no-break-abbreviations`: "default" holds entries for every language,
// any other key those of the language whose primary subtag it is (compared byte for byte).
using AbbreviationTable = std::map<std::string, std::vector<std::string>>;

// The prose settings of a formatting call, passed through the entry points unchanged.
struct ProseOptions {
  // The user's no-break abbreviations, normalised: the "default" entries first, then the
  // language's.
  std::vector<std::string> abbreviations;
  Lang lang = Lang::English;

  friend bool operator==(const ProseOptions&, const ProseOptions&) = default;
};

// The language of an already lower-cased tag: its primary subtag (the text before the first
// "_" or "-") must be exactly "cs", "de", "es" or "fr"; anything else, and no tag, is English.
Lang lang_from_tag(std::optional<std::string_view> tag);

// The primary subtag of a tag: the text before the first "_" or "-", or the whole tag.
std::string_view primary_subtag(std::string_view tag);

// An abbreviation as the sentence test compares it: closing brackets and quotes taken from the
// end, then opening ones from the start, then the list separators "," ":" ";" from the end,
// and the rest lower-cased. The order matters: "(U.S.)," keeps its ")".
std::string normalize_abbreviation(std::string_view entry);

// The table's "default" entries, then those under the tag's primary subtag, each normalised;
// neither deduplicated nor filtered (an entry may normalise to the empty string).
std::vector<std::string> abbreviations_for(const AbbreviationTable& table,
                                           std::optional<std::string_view> tag);

// The prose options of a run from the `format` table's `lang` (lower-cased with full Unicode
// lower-casing to give the tag) and `no-break-abbreviations`; the caller's extra abbreviations
// follow the table's, normalised the same way. Never fails.
ProseOptions prose_options(const std::optional<std::string>& lang, const AbbreviationTable& table,
                           std::span<const std::string> extra = {});

// The language server's prose options, from the same `lang` and `no-break-abbreviations` the
// command line reads (the editor's settings or the workspace configuration): the language and
// an owned, normalised abbreviation list, computed exactly as `prose_options` does.
ProseOptions prose_options_lsp(const std::optional<std::string>& lang,
                               const AbbreviationTable& table);

} // namespace quorvel::formatter::core
