#pragma once

#include "parser/edit.hpp"
#include "parser/event.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace quorvel::parser::reparse {

// The errors of the new text when the subtree over [start, end) of the old text is replaced and
// its errors stay as they were: errors before it stay, errors after it move by the edit's length
// change. Nothing when an error overlaps the replaced range (an empty error at either of its ends
// included: a full parse may move it) or a moved offset overflows.
std::optional<std::vector<ParseError>> shift_errors(std::span<const ParseError> errors,
                                                    std::size_t start, std::size_t end,
                                                    const Edit& edit);

// The errors of the new text when the subtree over [start, end) of the old text is replaced by
// a fragment parse with `fragment_errors` (offsets from the fragment's start): the old errors
// before it, the fragment's moved by `start`, the old errors after it moved by the edit's length
// change. Nothing on an overlap as above, an overflow, or when old errors after the range come
// before old errors before it in the list. (A full parse reports the fragment's errors between
// the two groups unless the range lies inside a construct that reports its error after its
// content: see `inside_unfinished`.)
std::optional<std::vector<ParseError>> merge_errors(std::span<const ParseError> errors,
                                                    std::size_t start, std::size_t end,
                                                    std::span<const ParseError> fragment_errors,
                                                    const Edit& edit);

// Whether a node or one of its ancestors is a construct that a full parse closes with an error
// reported after its content (an environment without its `\end`, a group without its `}`, an
// optional argument without its `]`, a `\left` without its `\right`): errors found inside it come
// before that error in the list, whatever their offsets.
bool inside_unfinished(const tree::SyntaxNode& node);

// Whether the errors' starts strictly increase.
bool strictly_ordered(std::span<const ParseError> errors);

} // namespace quorvel::parser::reparse
