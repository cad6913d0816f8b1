#pragma once

#include "syntax/bibtex/kind.hpp"

#include <cstddef>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <variant>

namespace quorvel::bib::formatter {

// Why a `.bib` text cannot be formatted. The texts are those of the LaTeX formatter's errors.
struct BibFormatError {
  // The parse reported errors; nothing is formatted.
  struct ParseErrors {
    // Where the first error is (line and column from 1, columns in characters) and what it
    // says, so that a refusal can point at it.
    struct First {
      std::size_t line = 0;
      std::size_t column = 0;
      std::string message;
      friend bool operator==(const First&, const First&) = default;
    };
    std::size_t count = 0;
    std::optional<First> first;
    friend bool operator==(const ParseErrors&, const ParseErrors&) = default;
  };
  // The tree holds a node the formatter cannot lay out (an ERROR node).
  struct Unsupported {
    SyntaxKind kind = SyntaxKind::ERROR;
    std::string text;
    friend bool operator==(const Unsupported&, const Unsupported&) = default;
  };

  std::variant<ParseErrors, Unsupported> reason;

  static BibFormatError parse_errors(std::size_t count,
                                     std::optional<ParseErrors::First> first = std::nullopt) {
    return {ParseErrors{count, std::move(first)}};
  }
  static BibFormatError unsupported(SyntaxKind kind, std::string text) {
    return {Unsupported{kind, std::move(text)}};
  }

  // "input contains {} parser diagnostic(s); formatter only supports parseable input", or
  // "unsupported construct for formatter: {} near {}" (the kind's name, then the text).
  std::string message() const;

  friend bool operator==(const BibFormatError&, const BibFormatError&) = default;
};

} // namespace quorvel::bib::formatter
