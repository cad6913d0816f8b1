/*
 * Cuts the text of a field value into words and names, and decides which values may be cut at all.
 * `reshapeable_inner` is the gate: it strips the delimiters or refuses. Its result goes to
 * `split_words`, and for name lists the words go on to `split_names`. The words are views, so the
 * text must outlive them, while names are new strings.
 */
#include "bibtex/words.hpp"

namespace quorvel::bib::formatter {

namespace {

bool has_unescaped_percent(std::string_view text) {
  bool escaped = false;
  for (char c : text) {
    if (c == '%' && !escaped) return true;
    // A backslash escapes the next character only if it is not escaped itself, so `\%` is passed
    // over but the percent sign in `\\%` is found.
    escaped = c == '\\' && !escaped;
  }
  return false;
}

} // namespace

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos; // of the current word
  long depth = 0;
  bool math = false;
  bool escaped = false;
  // Every delimiter is ASCII, so walking bytes keeps multi-byte characters whole.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // `a {b c} d` gives `a`, `{b c}` and `d`: the blank inside the braces is met at depth 1 and
    // stays.
    if (!escaped && is_value_blank(c) && depth == 0 && !math) {
      if (start != std::string_view::npos) words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
      continue;
    }
    if (start == std::string_view::npos) start = i;
    if (escaped) {
      escaped = false;
      // An escaped line end is a CRLF as a whole: the line feed stays with its carriage return,
      // which no output line ending could keep apart from it.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '$') {
      math = !math;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

std::vector<std::string> split_names(const std::vector<std::string_view>& words) {
  std::vector<std::string> names;
  std::string name;
  for (const std::string_view word : words) {
    if (word == "and") {
      // Leading, trailing and doubled `and` words meet an empty name here, so `and A B and and C`
      // gives `A B` and `C`.
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
      continue;
    }
    if (!name.empty()) name += ' ';
    name += word;
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

bool is_convertible_quoted(std::string_view text) {
  // The size test comes first because a lone quote would be both front and back.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  long depth = 0;
  for (char c : text.substr(1, text.size() - 2)) {
    if (c == '{') ++depth;
    // Tested at each closing brace, so `"}{"` fails although its counts match.
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

std::optional<std::string_view> reshapeable_inner(SyntaxKind kind, std::string_view text) {
  if (kind == SyntaxKind::BRACE_GROUP) {
    // Keeps `size() - 2` below from wrapping around; for quoted parts `is_convertible_quoted`
    // makes the same test.
    if (text.size() < 2) return std::nullopt;
  } else if (kind != SyntaxKind::QUOTED || !is_convertible_quoted(text)) {
    return std::nullopt;
  }
  const std::string_view inner = text.substr(1, text.size() - 2);
  if (has_unescaped_percent(inner)) return std::nullopt;
  return inner;
}

} // namespace quorvel::bib::formatter
