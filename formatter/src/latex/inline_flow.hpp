#pragma once

// The inline flow: the layout of a run of inline material (the words, spaces, line breaks,
// comments, commands, inline math and embedded blocks of a paragraph, a command argument, a
// group, a TikZ path statement or a documentation paragraph). It walks the run once and decides
// for every element whether it joins the word being built, ends a word, ends a line or stands
// as an item of its own; the line builder turns the words into lines by the wrap mode.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::formatter::core {

// What kind of run the caller lays out.
enum class InlineFlowKind : std::uint8_t {
  // Paragraphs, environment bodies, conditional branches, expl3 paragraphs.
  Prose = 0,
  // The content of a command argument: a single line break is a space unless wrap is semantic.
  Argument = 1,
  // Statement bodies and groups with explicit delimiters: every source line break stays, lines
  // are filled greedily.
  Lines = 2,
  // The elements of one TikZ path statement: white space that glues coordinates and operations
  // never breaks.
  PathStatement = 3,
  // A documentation paragraph of a documented source, reflowed behind "% ".
  DocProse = 4,
};

struct InlineFlowResult {
  Ir layout;
  // Only under `DocProse`: the paragraph holds a block or a guard that documentation prose
  // cannot carry.
  bool non_prose = false;
  // The run ends with a backslash that ends its source line, written without its line break
  // (which the caller writes after the run, or the backslash would escape what follows).
  bool owes_line_break = false;
};

// The run of a node's children.
InlineFlowResult inline_flow(const tree::SyntaxNode& parent, const FormatContext& context,
                             InlineFlowKind kind);
// A run of elements in source order.
InlineFlowResult inline_flow(std::vector<tree::SyntaxElement> elements,
                             const FormatContext& context, InlineFlowKind kind);
InlineFlowResult inline_flow(std::span<const tree::SyntaxElement> elements,
                             const FormatContext& context, InlineFlowKind kind);

} // namespace quorvel::formatter::core
