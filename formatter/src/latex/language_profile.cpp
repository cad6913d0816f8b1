/*
 * Holds fixed word lists for five languages and hands out the set that belongs to a language
 * value. The lists have static storage, so the spans in a profile and the reference returned stay
 * valid for the whole run.
 */
#include "latex/language_profile.hpp"

#include <array>
#include <cstddef>

namespace quorvel::formatter::core {

namespace {

using namespace std::string_view_literals;

constexpr std::array kEnglishAbbreviations{
    "e.g."sv, "i.e."sv, "etc."sv, "mr."sv,   "mrs."sv, "ms."sv,   "dr."sv, "prof."sv,
    "vs."sv,  "cf."sv,  "fig."sv, "figs."sv, "eq."sv,  "dept."sv, "st."sv,
};
// By the rule for this list, "inc." before "The" can end a sentence, as "the" is among the
// starters, but before "Smith" it cannot.
constexpr std::array kEnglishAmbiguous{
    "co."sv, "inc."sv, "ltd."sv, "corp."sv, "u.s."sv, "u.k."sv,
};
constexpr std::array kEnglishTime{"a.m."sv, "p.m."sv};
constexpr std::array kEnglishStarters{
    "a"sv,    "an"sv, "and"sv,  "but"sv,  "for"sv,   "he"sv,   "how"sv, "however"sv, "i"sv,
    "in"sv,   "it"sv, "my"sv,   "she"sv,  "so"sv,    "that"sv, "the"sv, "there"sv,   "they"sv,
    "this"sv, "we"sv, "what"sv, "when"sv, "where"sv, "who"sv,  "why"sv, "you"sv,
};

constexpr std::array kCzechAbbreviations{
    "např."sv, "tzv."sv, "tj."sv, "atd."sv, "apod."sv, "resp."sv, "mj."sv, "aj."sv,
};

constexpr std::array kGermanAbbreviations{"bzw."sv, "usw."sv, "vgl."sv, "ggf."sv};

// Entries such as "etc." are repeated from the English list because a profile never falls back on
// another one.
constexpr std::array kSpanishAbbreviations{
    "etc."sv, "p.ej."sv, "ej."sv,  "vs."sv,  "cf."sv,  "núm."sv,
    "pág."sv, "págs."sv, "art."sv, "cap."sv, "fig."sv,
};

constexpr std::array kFrenchAbbreviations{
    "etc."sv, "cf."sv, "p.ex."sv, "ex."sv, "réf."sv, "fig."sv, "chap."sv, "éd."sv, "vol."sv,
};

// The other three lists stay empty, so such a language has no ambiguous or time abbreviations.
constexpr LanguageProfile only_abbreviations(std::span<const std::string_view> abbreviations) {
  return LanguageProfile{abbreviations, {}, {}, {}};
}

// Indexed by the numeric value of `Lang`.
constexpr std::array<LanguageProfile, 5> kProfiles{
    LanguageProfile{kEnglishAbbreviations, kEnglishAmbiguous, kEnglishTime, kEnglishStarters},
    only_abbreviations(kCzechAbbreviations),
    only_abbreviations(kGermanAbbreviations),
    only_abbreviations(kSpanishAbbreviations),
    only_abbreviations(kFrenchAbbreviations),
};

} // namespace

const LanguageProfile& profile_for(Lang lang) {
  const auto index = static_cast<std::size_t>(lang);
  // A value of 5 fails the bound and gets entry 0, English.
  return index < kProfiles.size() ? kProfiles[index] : kProfiles[0];
}

} // namespace quorvel::formatter::core
