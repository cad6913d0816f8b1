#include "latex/sentence_end.hpp"

#include "latex/prose_chars.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

using prose::is_closer;
using prose::is_list_separator;
using prose::is_opener;
using prose::is_terminal_punctuation;

// U+2026 HORIZONTAL ELLIPSIS in UTF-8.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

std::string_view without_trailing_closers(std::string_view text) {
  while (!text.empty() && is_closer(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string_view without_leading_openers(std::string_view text) {
  while (!text.empty() && is_opener(text.front()))
    text.remove_prefix(1);
  return text;
}

std::string_view without_trailing_closers_and_separators(std::string_view text) {
  while (!text.empty() && (is_closer(text.back()) || is_list_separator(text.back())))
    text.remove_suffix(1);
  return text;
}

bool ends_with_ellipsis(std::string_view text) {
  return text.size() >= 3 && (text.ends_with("...") || text.ends_with(kEllipsis));
}

bool contains(std::span<const std::string_view> list, std::string_view word) {
  return std::ranges::find(list, word) != list.end();
}

bool contains(std::span<const std::string> list, std::string_view word) {
  return std::ranges::find(list, word) != list.end();
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` lowercased in ASCII is one of the (lowercase) entries of `list`.
bool contains_ascii_folded(std::span<const std::string_view> list, std::string_view text) {
  return std::ranges::any_of(list, [text](std::string_view entry) {
    return std::ranges::equal(text, entry, [](char a, char b) { return ascii_lower(a) == b; });
  });
}

// An initialism such as "e.g." or "u.s.a.": at least two periods, and at least one letter,
// every character that is not a period being one of "a" to "z".
bool is_initialism(std::string_view core) {
  std::size_t periods = 0;
  std::size_t letters = 0;
  for (const char c : core) {
    if (c == '.') {
      ++periods;
    } else if (c >= 'a' && c <= 'z') {
      ++letters;
    } else {
      return false;
    }
  }
  return periods >= 2 && letters > 0;
}

bool begins_with_ascii_capital(std::string_view text) {
  return !text.empty() && text.front() >= 'A' && text.front() <= 'Z';
}

// The abbreviations that depend on the next word: a time abbreviation ends a sentence before
// any capitalised word, an ambiguous one only before a capitalised sentence starter.
bool ends_before_next(std::string_view core, std::optional<std::string_view> next,
                      const LanguageProfile& profile) {
  const bool time = contains(profile.time_abbreviations, core);
  const bool ambiguous = contains(profile.ambiguous_abbreviations, core);
  if ((!time && !ambiguous) || !next) return false;
  const std::string_view opened = without_leading_openers(*next);
  if (!begins_with_ascii_capital(opened)) return false;
  if (time) return true;
  return contains_ascii_folded(profile.sentence_starters,
                               without_trailing_closers_and_separators(opened));
}

} // namespace

bool ends_sentence(std::string_view word, std::optional<std::string_view> next, bool sentence_wrap,
                   bool semantic_wrap, const LanguageProfile& profile,
                   std::span<const std::string> user_abbreviations) {
  if (word.empty()) return false;
  const std::string_view bare = without_trailing_closers(word);
  if (bare.empty()) return false;
  if (ends_with_ellipsis(bare)) return false;

  // Only an ASCII last byte can be terminal punctuation, so the last byte stands for the last
  // character here.
  const char last = bare.back();
  std::string core;
  if (last == '.') {
    core = normalize_abbreviation(word);
    if (ends_before_next(core, next, profile)) return true;
  }

  if (!sentence_wrap && !semantic_wrap) return false;
  if (!is_terminal_punctuation(last)) return false;
  if (last != '.') return true;
  if (contains(profile.abbreviations, core) || contains(user_abbreviations, core)) return false;
  return !is_initialism(core);
}

} // namespace quorvel::formatter::core
