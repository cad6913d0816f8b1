#pragma once

#include "syntax/bibtex/kind.hpp"

#include <cstddef>
#include <fmt/format.h>
#include <string>
#include <variant>

namespace quorvel::bib::formatter {

// Why a `.bib` text cannot be formatted. The texts are those of the LaTeX formatter's errors.
struct BibFormatError {
  // The parse reported errors; nothing is formatted.
  struct ParseErrors {
    std::size_t count = 0;
    friend bool operator==(const ParseErrors&, const ParseErrors&) = default;
  };
  // The tree holds a node the formatter cannot lay out (an ERROR node).
  struct Unsupported {
    SyntaxKind kind = SyntaxKind::ERROR;
    std::string text;
    friend bool operator==(const Unsupported&, const Unsupported&) = default;
  };

  std::variant<ParseErrors, Unsupported> reason;

  static BibFormatError parse_errors(std::size_t count) { return {ParseErrors{count}}; }
  static BibFormatError unsupported(SyntaxKind kind, std::string text) {
    return {Unsupported{kind, std::move(text)}};
  }

  // "input contains {} parser diagnostic(s); formatter only supports parseable input", or
  // "unsupported construct for formatter: {} near {}" (the kind's name, then the text).
  std::string message() const;

  friend bool operator==(const BibFormatError&, const BibFormatError&) = default;
};

} // namespace quorvel::bib::formatter
