#pragma once

#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <optional>

namespace quorvel::directives {

// The range of the construct that a `skip` written in this comment applies to: for a comment of
// a documentation block, the construct that holds the block; otherwise the first node or
// non-blank, non-comment token after the comment, searched among its siblings and then among
// the following siblings of each ancestor in turn. Nothing when the document ends first.
std::optional<tree::TextRange> skip_target(const tree::SyntaxToken& comment);

} // namespace quorvel::directives
