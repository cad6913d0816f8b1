#pragma once

#include "parser/reparse/reparse.hpp"

#include <optional>
#include <string_view>

// The region strategy: an edit at a paragraph break, inside a paragraph, or typed between the
// words of one reparses the paragraphs around it on their own and splices the result into the
// node that holds them.
namespace quorvel::parser::reparse {

namespace region {
std::optional<ReparseOutput> reparse(const PreviousParse& previous, const Edit& edit,
                                     std::string_view new_text);
} // namespace region

// Inserted text without any character that can open, close or change a construct: none of
// `# $ % & : @ [ \ ] ^ _ { } ~`.
bool is_plain_text(std::string_view text);

} // namespace quorvel::parser::reparse
