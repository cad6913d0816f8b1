#pragma once

// Runs of WHITESPACE and NEWLINE tokens between layout items, and what they stand for.

#include "latex/element_source.hpp"
#include "latex/tree_access.hpp"
#include "tree/green.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace quorvel::formatter::core {

// What a run stands for as text: its spaces as written (no line break), one space (one line
// break), or a paragraph break (two or more line breaks; read as one space where a caller needs
// text).
struct RunSpacing {
  struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct Paragraph {
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
  };
  std::variant<Text, Paragraph> value;

  bool is_paragraph() const { return std::holds_alternative<Paragraph>(value); }
  // The text of a `Text` run, one space for a paragraph break.
  std::string_view text() const {
    if (const auto* t = std::get_if<Text>(&value)) return t->text;
    return " ";
  }
  friend bool operator==(const RunSpacing&, const RunSpacing&) = default;
};

struct TriviaRun {
  RunSpacing spacing;
  std::size_t newlines = 0;
  friend bool operator==(const TriviaRun&, const TriviaRun&) = default;
};

// The run for a newline count and the white space collected since the last newline (consumed):
// no newline keeps the text, one gives a single space, more give a paragraph break. So the
// indentation after a line break never reaches the output.
TriviaRun run_spacing(std::size_t newlines, std::string whitespace);

// A line break inside a WHITESPACE token. The lexer writes the gap between a verbatim command
// and a brace-delimited argument on a later line as one such token (`\path` NL `{a%b}`), which
// stands for its line breaks as NEWLINE tokens would: they end lines where the author's line
// breaks stay, and are spaces where lines are joined, never raw text (which would start the next
// line at column 0 whatever the indentation around it). Except the gap of `\url`: the lexer
// finds its argument on the next line only where the brace starts that line, so no indentation
// may follow that line break, and the gap is one space, as written on the command's line (TeX
// drops both).
//
// The line breaks that a WHITESPACE token stands for (none for `\url`'s gap).
std::size_t held_line_breaks(const SyntaxToken& blank);
// The green form of the same: `before` is the element before the blank in its node, if any.
std::size_t held_line_breaks(const tree::GreenToken& blank, const tree::GreenElement* before);
// The line breaks of a trivia element: one for a NEWLINE token, those a WHITESPACE token holds.
inline std::size_t trivia_line_breaks(const SyntaxElement& element) {
  if (!element.is_token()) return 0;
  if (kind_of(element) == SyntaxKind::NEWLINE) return 1;
  if (kind_of(element) == SyntaxKind::WHITESPACE) return held_line_breaks(element.token());
  return 0;
}

// Adds a WHITESPACE token to a run: its text to the blanks, or the line breaks it stands for,
// with the blanks after the last of them; `\url`'s gap adds one space.
void add_blank(const SyntaxToken& blank, std::size_t& newlines, std::string& buffer);

// Collects the run that starts with `first` (a WHITESPACE or NEWLINE token already taken from
// the source). `next` is the index of the element after it; every WHITESPACE and NEWLINE token
// from there is taken, and `next` is left on the first element of another kind (or the end).
template <class Source>
TriviaRun take_trivia_run(const SyntaxToken& first, const Source& source, std::size_t& next) {
  std::size_t newlines = 0;
  std::string buffer;
  if (kind_of(first) == SyntaxKind::NEWLINE) {
    newlines = 1;
  } else {
    add_blank(first, newlines, buffer);
  }
  while (next < source.size()) {
    const SyntaxElement& element = source.at(next);
    if (!element.is_token()) break;
    const SyntaxKind kind = kind_of(element);
    if (kind == SyntaxKind::NEWLINE) {
      ++newlines;
      buffer.clear();
    } else if (kind == SyntaxKind::WHITESPACE) {
      add_blank(element.token(), newlines, buffer);
    } else {
      break;
    }
    ++next;
  }
  return run_spacing(newlines, std::move(buffer));
}

} // namespace quorvel::formatter::core
