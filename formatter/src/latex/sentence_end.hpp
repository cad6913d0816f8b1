#pragma once

#include "latex/language_profile.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::formatter::core {

// Whether `word` ends a sentence, given the word after it (when there is one), for the
// sentence-per-line wrap modes.
//
// Closing brackets and quotes after the word are looked through, and a word ending in an
// ellipsis never ends a sentence. A word ending in a period is first checked against the
// profile's time abbreviations ("p.m.", ending a sentence before any capitalised word) and
// ambiguous ones ("u.s.", ending one only before a capitalised sentence starter such as "The").
// Otherwise terminal punctuation decides, and only when `sentence_wrap` or `semantic_wrap` is
// set: "!" and "?" end a sentence; "." does unless the word is one of the profile's or the
// user's abbreviations or an initialism of letters ("e.g.", "U.S.A.").
//
// `user_abbreviations` are the normalised entries of the prose options; an entry matches only
// as written, with its final period.
bool ends_sentence(std::string_view word, std::optional<std::string_view> next, bool sentence_wrap,
                   bool semantic_wrap, const LanguageProfile& profile,
                   std::span<const std::string> user_abbreviations);

} // namespace quorvel::formatter::core
