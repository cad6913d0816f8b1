#pragma once

#include "parser/reparse/reparse.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The math strategy: an edit inside a formula reparses the innermost math container (an inline
// or display formula, or a math environment) on its own and puts the result in its place.
namespace quorvel::parser::reparse::math {

std::optional<ReparseOutput> reparse(const PreviousParse& previous, const Edit& edit,
                                     std::string_view new_text);

// The errors of the new text when the container over [start, end) is replaced by a fragment
// parse with `fragment_errors` (see `reparse::merge_errors`).
std::optional<std::vector<ParseError>> merge_errors(std::span<const ParseError> errors,
                                                    std::size_t start, std::size_t end,
                                                    std::span<const ParseError> fragment_errors,
                                                    const Edit& edit);

} // namespace quorvel::parser::reparse::math
