#pragma once

// Runs of WHITESPACE and NEWLINE tokens between layout items, and what they stand for.

#include "latex/element_source.hpp"
#include "latex/tree_access.hpp"

#include <cstddef>
#include <string>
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
    buffer.append(first.text());
  }
  while (next < source.size()) {
    const SyntaxElement& element = source.at(next);
    if (!element.is_token()) break;
    const SyntaxKind kind = kind_of(element);
    if (kind == SyntaxKind::NEWLINE) {
      ++newlines;
      buffer.clear();
    } else if (kind == SyntaxKind::WHITESPACE) {
      buffer.append(element.token().text());
    } else {
      break;
    }
    ++next;
  }
  return run_spacing(newlines, std::move(buffer));
}

} // namespace quorvel::formatter::core
