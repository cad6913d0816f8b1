#pragma once

// The node handlers: the layouts of one kind of construct each (commands and their arguments,
// groups, environments, lists and alignments, math, conditionals, expl3 code and documentation
// prose), which the dispatcher `format_node` hands a node to.
//
// A handler answers with the layout of its node, or with nothing when it does not lay the node
// out; then the dispatcher goes on with its later rules and, in the end, gives the node the
// default block layout of its children. A handler that meets a shape it does not expect
// declines. Because a declining handler re-creates nothing, no rule elsewhere may
// drop source text on the assumption that a handler will write it back; `nested_env_test`
// answers false for the same reason.

#include "latex/context.hpp"
#include "layout/ir.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::formatter::core {

using tree::SyntaxNode;

// How a delimited group breaks its lines: as its source does (the dispatcher), or always (a
// key-value list that a signature declares). `Rows`: as written, and every `\\` inside ends
// its line in every wrap mode (the rows of a TikZ matrix).
enum class GroupBreaks : std::uint8_t { AsWritten = 0, Forced = 1, Rows = 2 };

// Where a bracket or key-value argument comes from: met by the dispatcher, or declared as a
// key-value list by the command's signature.
enum class ListOrigin : std::uint8_t { Undeclared = 0, Declared = 1 };

// The surroundings of a command: text (the dispatcher), math content (the math layout: a line
// break among the command's own parts is a space there), or the scripts of math content (the
// same, and its math arguments keep the compact spacing of the script).
enum class CommandSetting : std::uint8_t { Text = 0, Math = 1, Script = 2 };

// Braces and brackets.
std::optional<Ir> format_group(const SyntaxNode& group, const FormatContext& context);
// A group that keeps its source line breaks.
std::optional<Ir> format_delimited_group(const SyntaxNode& node, syntax::SyntaxKind open,
                                         syntax::SyntaxKind close, const FormatContext& context,
                                         GroupBreaks breaks);
std::optional<Ir> format_optional(const SyntaxNode& optional, syntax::SyntaxKind open,
                                  syntax::SyntaxKind close, const FormatContext& context,
                                  ListOrigin origin);

// Commands with a signature that gives the layout something to do; in math, any command (one
// without a signature lays its arguments out as the default layout does).
std::optional<Ir> format_command(const SyntaxNode& command, const FormatContext& context,
                                 CommandSetting setting);

std::optional<Ir> format_conditional(const SyntaxNode& conditional, const FormatContext& context);

// Math.
std::optional<Ir> format_display_math(const SyntaxNode& display, const FormatContext& context);
std::optional<Ir> format_math(const SyntaxNode& math, const FormatContext& context);
// One element of a math body (`is_token` tells which it is): scripts, groups, `\left ...
// \right` pairs, and commands inside scripts (math_body.cpp); `flag` passes on the compact
// spacing of scripts. Nothing when the element gets its ordinary layout (tokens always do).
std::optional<Ir> format_math_body(bool is_token, const tree::SyntaxElement& element,
                                   const FormatContext& context, bool flag);

// Alignment cells: appends one element to the list of a cell's elements (descending into the
// argument of some commands).
void cell_elements(std::vector<tree::SyntaxElement>& out, const tree::SyntaxElement& element,
                   const FormatContext& context);

// Paragraphs: prose, documentation prose of a documented source, and a paragraph that keeps
// its lines with its constructs (groups, commands, environments, formulas) copied as written.
std::optional<Ir> format_paragraph(const SyntaxNode& paragraph, const FormatContext& context);
std::optional<Ir> format_paragraph_checked(const SyntaxNode& paragraph,
                                           const FormatContext& context);
Ir paragraph_as_written(const SyntaxNode& paragraph, const FormatContext& context);

// Environments: the layout of one whose `\begin` stands alone on a margin line, of math
// alignments, of `align` environments and environments with `&`, of lists, and the generic one.
std::optional<Ir> format_env_common(const SyntaxNode& environment, const FormatContext& context);
std::optional<Ir> format_alignment_env(const SyntaxNode& environment, const FormatContext& context);
std::optional<Ir> format_env_variant(const SyntaxNode& environment, const FormatContext& context);
std::optional<Ir> format_list_env(const SyntaxNode& environment, const FormatContext& context);
std::optional<Ir> format_environment(const SyntaxNode& environment, const FormatContext& context);

// expl3 code: a group or optional argument inside an expl3 region, a conditional call laid out
// with its branches (`branches` trailing T/F letters), a paragraph overlapping a region, and
// the statement layout of a command's children.
std::optional<Ir> expl3_group(const SyntaxNode& node, syntax::SyntaxKind open,
                              syntax::SyntaxKind close, const FormatContext& context);
std::optional<Ir> expl3_body(const SyntaxNode& command, const FormatContext& context,
                             std::size_t branches);
std::optional<Ir> expl3_paragraph(const SyntaxNode& paragraph, const FormatContext& context);
std::optional<Ir> expl3_block(const SyntaxNode& node, const FormatContext& context);

// The precondition of the documentation-prose reflow of a documented source: whether the
// paragraph will be laid out by that reflow, which writes its own margins. Answers are kept in
// the context's `reflow_memo`.
bool nested_env_test(const SyntaxNode& paragraph, const FormatContext& context);

} // namespace quorvel::formatter::core
