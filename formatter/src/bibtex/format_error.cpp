/*
 * Builds the readable message of a format error from whichever reason it holds; the position and
 * text of a first parse error stay out of it.
 */
#include "bibtex/format_error.hpp"

namespace quorvel::bib::formatter {

std::string BibFormatError::message() const {
  if (const auto* parse = std::get_if<ParseErrors>(&reason)) {
    return fmt::format(
        "input contains {} parser diagnostic(s); formatter only supports parseable input",
        parse->count);
  }
  const auto& unsupported = std::get<Unsupported>(reason);
  return fmt::format("unsupported construct for formatter: {} near {}", kind_name(unsupported.kind),
                     unsupported.text);
}

} // namespace quorvel::bib::formatter
