#pragma once

#include "parser/parse.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

// TeX stops reading a document at its `\end{document}`: what follows is never typeset, and
// authors keep notes and old drafts there that need not be balanced LaTeX.
namespace quorvel::incremental {

// Where the text that TeX never reads starts: right after the `\end{document}` of the document
// environment at the top level of the tree, when every parse error lies at or after that point.
// Nothing when the parse is clean, when an error lies before it, or when the text has no such
// environment (a package, a chapter, a document whose `\end{document}` sits inside a
// conditional or a group).
std::optional<std::size_t> unread_tail_start(const parser::ParseOutput& output);

// A document split over files, as templates write it: one file ends with `\begin{document}`
// (and maybe the start of the body) and another, which inputs it, holds the rest up to
// `\end{document}`. Each file alone has one parse error, the environment that the other opens
// or closes; TeX reads them together.
struct SplitDocument {
  // The start of the line of an `\end{document}` that nothing opened (only blanks before it on
  // its line; any other error after it): the text before it is formatted, the rest kept as
  // written.
  std::optional<std::size_t> begun_elsewhere;
  // The `\begin{document}` is never closed: the text is formatted as if an `\end{document}`
  // followed it.
  bool ended_elsewhere = false;
};

// What kind of split document the text is, when its first parse error is such an environment.
SplitDocument split_document(std::string_view text, const parser::ParseOutput& output);

} // namespace quorvel::incremental
