#pragma once

// Math content laid out as a run of symbols spaced by their math class: every symbol keeps its
// text, binary operators and relations stand between single spaces, unary signs stick to their
// operand, source white space survives (as one space) only between ordinary symbols and before
// comments, and comments and row breaks end their line. The run itself never breaks a line.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "semantic/math_class.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::formatter::core {

// One symbol of math content with what the spacing rules read of it.
struct SpacedAtom {
  Ir ir;
  semantic::MathClass math_class = semantic::MathClass::Ordinary;
  bool sign = false; // a plus or minus character
  semantic::FenceRole fence = semantic::FenceRole::None;
  bool colon = false;            // a colon character of class punctuation
  bool joins_colon = false;      // a relation node whose first token is "="
  bool joins_relation = false;   // a relation node whose first token starts with a relation
  bool relation_char = false;    // a relation character (or several) of a word
  bool spaced_slash = false;     // a slash with white space outside it or an operator after it
  bool slash = false;            // a slash character
  bool operator_command = false; // a binary operator or relation written as a control word
  bool letter = false;           // its text starts with a letter
  bool control_word = false;     // a control word, or a node ending in one
  bool tight_minus = false;      // a minus right before a closing delimiter
};

// The layout of one element of math content as the run places it.
Ir math_element_layout(const tree::SyntaxElement& element, const FormatContext& context,
                       bool compact);

// The atoms of one element of math content (one per character of a word, a relation written
// with several characters and `::` joined into one; one for any other token or node).
std::vector<SpacedAtom> math_atoms(const tree::SyntaxElement& element, const FormatContext& context,
                                   bool compact);

// What sets an operator apart for the layout: 1 for a sign (a token `+` or `-`, `\pm`, `\mp`),
// 2 for `\cdot`, 3 for `\mid`, 0 otherwise. A base with scripts is the operator of its base.
std::uint8_t operator_kind(const tree::SyntaxElement& element);

// The run over a node's children, and over a list of elements. `compact` (subscripts and
// superscripts) leaves out the automatic spaces around symbol operators.
Ir math_tokens(const tree::SyntaxNode& node, const FormatContext& context, bool compact);
Ir math_tokens(std::span<const tree::SyntaxElement> elements, const FormatContext& context,
               bool compact);

// The elements end with a line break after a line that holds a command whose verbatim argument
// any character may delimit (as with `\verb`), written without that argument: the lexer found no
// delimiter on its line. What closes the math must then stay on the next line, as written; joined
// onto the line, it could give the command its delimiter.
bool ends_after_open_verbatim(std::span<const tree::SyntaxElement> elements,
                              const FormatContext& context);

// A place where a display may break: the piece at `piece` is a relation at the outermost fence
// level, and `separated` tells that the piece before it is the space in front of it.
struct RelationBreak {
  std::size_t piece = 0;
  bool separated = false;
};

// The pieces of the run over the elements (their concatenation is `math_tokens`), with the
// places before relations where a display may break.
std::vector<Ir> math_relation_pieces(std::span<const tree::SyntaxElement> elements,
                                     const FormatContext& context,
                                     std::vector<RelationBreak>& breaks);

// A node's children, and a copy of a list of elements; with `drop_margins`, documentation
// margins are left out together with the white space right after them.
std::vector<tree::SyntaxElement> collect_children(const tree::SyntaxNode& node, bool drop_margins);
std::vector<tree::SyntaxElement> collect_elements(std::span<const tree::SyntaxElement> elements,
                                                  bool drop_margins);

// Hands each child of `node` (margins dropped inside a comment block) to the cell element
// collector of the alignment layouts.
void cell_elements_each(std::vector<tree::SyntaxElement>& out, const tree::SyntaxNode& node,
                        const FormatContext& context);

} // namespace quorvel::formatter::core
