#pragma once

// Element lists of a paragraph as the prose flows read them: statements spliced into their
// elements, and the prose arguments of inline commands opened.

#include "latex/context.hpp"
#include "tree/cursor.hpp"

#include <functional>
#include <vector>

namespace quorvel::formatter::core {

// Every STATEMENT node replaced, in place, by its children (one level).
std::vector<tree::SyntaxElement> splice_statements(std::vector<tree::SyntaxElement> elements);
// The same for the STATEMENT nodes for which `splice` holds.
std::vector<tree::SyntaxElement>
splice_statements(std::vector<tree::SyntaxElement> elements,
                  const std::function<bool(const tree::SyntaxNode&)>& splice);

// Every command declared inline with a prose argument replaced by its children, its prose
// arguments opened into their delimiters and contents (the contents without their leading and
// trailing white space, themselves opened the same way); other arguments and elements stay
// whole. With `tighten_arguments`, the white space before an argument that matches the
// signature is dropped unless a comment comes before it.
std::vector<tree::SyntaxElement> open_prose_arguments(std::vector<tree::SyntaxElement> elements,
                                                      const FormatContext& context,
                                                      bool tighten_arguments);

// Whether `open_prose_arguments(splice_statements(children))` of the node's children would
// differ from the children: a child is a STATEMENT node, or a command that the opening opens.
bool opens_children(const tree::SyntaxNode& node, const FormatContext& context);

} // namespace quorvel::formatter::core
