// TEMPORARY stand-in for the format driver until the layout engine exists: it gives back the
// source text unchanged (for a range, the text of the range), so that the entry points and
// the commands built on them run end to end. The real driver replaces this whole file.
#include "formatter/driver.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

std::string format_tree(const tree::SyntaxNode& root, const ProseOptions& /*prose*/,
                        const LayoutOptions& /*layout*/,
                        const semantic::SignatureDb& /*declarations*/, FormatMode mode) {
  std::string text = root.text();
  if (mode.tag == FormatMode::Tag::Range) {
    const std::size_t end = std::min<std::size_t>(mode.end, text.size());
    const std::size_t start = std::min<std::size_t>(mode.start, end);
    text = text.substr(start, end - start);
  }
  return text;
}

} // namespace quorvel::formatter::core
