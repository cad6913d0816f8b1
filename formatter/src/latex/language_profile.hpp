#pragma once

#include "latex/prose_options.hpp"

#include <span>
#include <string_view>

namespace quorvel::formatter::core {

// The word lists that tell, for one prose language, whether a word with a period ends a
// sentence. Every entry is lowercase and keeps its periods; the lists are static data.
struct LanguageProfile {
  // Words that never end a sentence.
  std::span<const std::string_view> abbreviations;
  // Words that end a sentence only before a capitalised sentence starter.
  std::span<const std::string_view> ambiguous_abbreviations;
  // Words that end a sentence before any word that begins with a capital letter.
  std::span<const std::string_view> time_abbreviations;
  // Words that typically begin a sentence (read with `ambiguous_abbreviations`).
  std::span<const std::string_view> sentence_starters;
};

// The built-in profile of a language. A value outside the five languages gets the English
// profile, as an unknown language does everywhere else.
const LanguageProfile& profile_for(Lang lang);

} // namespace quorvel::formatter::core
