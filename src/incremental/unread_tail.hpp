#pragma once

#include "parser/parse.hpp"

#include <cstddef>
#include <optional>

// TeX stops reading a document at its `\end{document}`: what follows is never typeset, and
// authors keep notes and old drafts there that need not be balanced LaTeX.
namespace quorvel::incremental {

// Where the text that TeX never reads starts: right after the `\end{document}` of the document
// environment at the top level of the tree, when every parse error lies at or after that point.
// Nothing when the parse is clean, when an error lies before it, or when the text has no such
// environment (a package, a chapter, a document whose `\end{document}` sits inside a
// conditional or a group).
std::optional<std::size_t> unread_tail_start(const parser::ParseOutput& output);

} // namespace quorvel::incremental
