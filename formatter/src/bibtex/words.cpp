#include "bibtex/words.hpp"

#include "syntax/bibtex/nodes.hpp"

namespace quorvel::bib::formatter {

namespace {

bool is_ascii_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool has_unescaped_percent(std::string_view text) {
  bool escaped = false;
  for (char c : text) {
    if (c == '%' && !escaped) return true;
    escaped = c == '\\' && !escaped;
  }
  return false;
}

} // namespace

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  long depth = 0;
  bool math = false;
  bool escaped = false;
  // Every delimiter is ASCII, so walking bytes keeps multi-byte characters whole.
  for (char c : text) {
    if (escaped) {
      word += c;
      escaped = false;
    } else if (c == '\\') {
      word += c;
      escaped = true;
    } else if (is_ascii_space(c) && depth == 0 && !math) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      if (c == '$') math = !math;
      if (c == '{') ++depth;
      if (c == '}') --depth;
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> split_names(const std::vector<std::string>& words) {
  std::vector<std::string> names;
  std::string name;
  for (const std::string& word : words) {
    if (word == "and") {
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
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  long depth = 0;
  for (char c : text.substr(1, text.size() - 2)) {
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

std::optional<std::string> reshapeable_inner_text(const tree::SyntaxNode& part) {
  std::string inner;
  const std::string text = part.text();
  switch (bib::syntax::kind_of(part)) {
  case SyntaxKind::BRACE_GROUP:
    if (text.size() < 2) return std::nullopt;
    inner = text.substr(1, text.size() - 2);
    break;
  case SyntaxKind::QUOTED:
    if (!is_convertible_quoted(text)) return std::nullopt;
    inner = text.substr(1, text.size() - 2);
    break;
  default:
    return std::nullopt;
  }
  if (has_unescaped_percent(inner)) return std::nullopt;
  return inner;
}

} // namespace quorvel::bib::formatter
