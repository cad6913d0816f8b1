#pragma once

namespace quorvel::formatter::core::prose {

// The single-character classes that the abbreviation normalisation and the sentence-end test
// look at. The straight quotes and the backquote are both openers and closers.

inline bool is_closer(char c) {
  return c == ']' || c == '}' || c == '"' || c == '\'' || c == ')' || c == '`';
}

inline bool is_opener(char c) {
  return c == '[' || c == '{' || c == '"' || c == '\'' || c == '(' || c == '`';
}

inline bool is_list_separator(char c) {
  return c == ',' || c == ':' || c == ';';
}

inline bool is_terminal_punctuation(char c) {
  return c == '.' || c == '!' || c == '?';
}

} // namespace quorvel::formatter::core::prose
