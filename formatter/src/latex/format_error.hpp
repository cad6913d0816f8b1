#pragma once

#include "syntax/latex/kind.hpp"

#include <cstddef>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <variant>

namespace quorvel::formatter::core {

// Why a document cannot be formatted.
struct FormatError {
  // The parse of the input reported diagnostics; the callers build this themselves and never
  // hand such a tree to the formatter.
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
  // The tree holds a construct the formatter cannot lay out (an ERROR token).
  struct Unsupported {
    syntax::SyntaxKind kind = syntax::SyntaxKind::ERROR;
    std::string text;
    friend bool operator==(const Unsupported&, const Unsupported&) = default;
  };

  std::variant<ParseErrors, Unsupported> reason;

  static FormatError parse_errors(std::size_t count,
                                  std::optional<ParseErrors::First> first = std::nullopt) {
    return {ParseErrors{count, std::move(first)}};
  }
  static FormatError unsupported(syntax::SyntaxKind kind, std::string text) {
    return {Unsupported{kind, std::move(text)}};
  }

  // "input contains {} parser diagnostic(s); formatter only supports parseable input", or
  // "unsupported construct for formatter: {} near {}" (the kind's name, then the text).
  std::string message() const;

  friend bool operator==(const FormatError&, const FormatError&) = default;
};

} // namespace quorvel::formatter::core

template <>
struct fmt::formatter<quorvel::formatter::core::FormatError> : fmt::formatter<std::string_view> {
  auto format(const quorvel::formatter::core::FormatError& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
