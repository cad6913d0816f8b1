#pragma once

#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <span>

namespace quorvel::semantic {

struct OptionLabel {
  tree::CompactString key;
  tree::TextRange range;     // the trimmed `label=...` entry
  tree::TextRange key_range; // the key, trimmed
};

// The label that a `label=...` entry of an environment's optional argument (the elements from
// its `[` on, see optional_argument) defines, as in `\begin{lstlisting}[language=C, label=intro]`.
// Only the argument's direct children count: commas and `=` inside nested groups do not separate.
// The last entry named `label` decides; an empty value, a parameter, a comment or a value that is
// not one plain brace group gives none.
std::optional<OptionLabel> read_option_label(std::span<const tree::SyntaxElement> argument);

} // namespace quorvel::semantic
