#pragma once

// The formatting state of one call, handed by reference to every layout routine.

#include "latex/format_mode.hpp"
#include "latex/language_profile.hpp"
#include "layout/options.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel::formatter::core {

// Sorted, non-overlapping half-open byte ranges of the document.
using Regions = std::vector<tree::TextRange>;

class CommandSignatureCache;
class EnvironmentSignatureCache;
class DocIndex;
class IrListPool;
class LayoutMemo;
struct ShortVerbChange;

// A node of one tree, identified by its green node and its place.
struct NodeKey {
  const tree::GreenNode* green = nullptr;
  tree::TextSize offset = 0;

  static NodeKey of(const tree::SyntaxNode& node) { return {&node.green(), node.offset()}; }
  friend bool operator==(const NodeKey&, const NodeKey&) = default;
};

struct NodeKeyHash {
  std::size_t operator()(const NodeKey& key) const {
    return std::hash<const void*>()(key.green) ^ (std::size_t{key.offset} * 0x9E3779B97F4A7C15u);
  }
};

// The answers of the documentation-prose precondition, per paragraph, for one call.
using ReflowMemo = std::unordered_map<NodeKey, bool, NodeKeyHash>;

// How deeply `format_node` calls may nest before a subtree is copied as written. The layout
// recurses once per level of the tree; the default layout takes about half a kilobyte of stack
// per level (an optimised build), so 1,000 levels stay well inside the 4 MB stack of a pool
// thread, with room for the larger frames of the node handlers and the flows (sanitizer builds,
// whose frames are several times larger, test this depth on a larger stack). The
// parser stops nesting at 1,000 openers, but one opener (a command and its argument, an
// environment and its body) makes two or three levels of the tree, so a document that parses
// cleanly can reach the limit. No document written by hand comes near it.
inline constexpr std::uint32_t kMaxLayoutDepth = 1000;

// Every routine receives the context by reference and never changes it: one that needs other
// settings for a subtree passes a modified copy down. The region lists, the profile, the
// abbreviations, the declarations and the memo table are shared by all copies; the memo table
// is the only thing that changes during a call.
struct FormatContext {
  // expl3 code ranges (see `expl3_regions`).
  std::span<const tree::TextRange> expl3_regions;
  // Ranges that format directives exclude from formatting.
  std::span<const tree::TextRange> off_regions;
  std::size_t indent_width = 2;
  // The larger of the line width and 16, minus 15.
  std::size_t target_width = 65;
  std::reference_wrapper<const LanguageProfile> profile;
  std::span<const std::string> abbreviations;
  // The caller's signatures with the document's own definitions merged in.
  std::reference_wrapper<const semantic::SignatureDb> declarations;
  std::reference_wrapper<ReflowMemo> reflow_memo;
  FormatMode mode;
  // A CONTROL_SYMBOL ending in a line break whose break the enclosing layout supplies.
  std::optional<tree::TextRange> absorbed_break;
  // A DOC_COMMENT that an enclosing layout has placed itself; it lays out as nothing.
  std::optional<tree::TextRange> skip_doc_comment;
  // The option list written at the start of a statement-bodied environment's body, which the
  // enclosing layout has put on the `\begin` line: the flows of the body leave out the elements
  // inside it.
  std::optional<tree::TextRange> skip_options;
  WrapMode wrap = WrapMode::Reflow;
  // Never `Auto`: resolved by the driver.
  MathWrap math_wrap = MathWrap::Break;
  ItemIndent item_indent = ItemIndent::Hang;
  // Groups, optional arguments, commands, environments, conditionals and math are copied as
  // written.
  bool verbatim_constructs = false;
  // An enclosing comment block writes the documentation margins; margin tokens are dropped.
  bool margins_absorbed = false;
  // The document holds a DOC_MARGIN or GUARD token.
  bool dtx = false;
  // A single source line break between elements becomes a soft line instead of a hard one
  // (the cells of text alignments inside a comment block).
  bool soft_breaks = false;
  // The math run lays out one of the author's lines of a display that keeps them (math-wrap
  // preserve): a line break among the own parts of a command of the run stays, as the line
  // breaks between its symbols do. Only the run's own elements (and the base of a scripted one)
  // see it; every layout below them clears it, and joins as the math layouts do.
  bool math_lines_kept = false;
  // The layout is a trial run of the documentation-prose flow, inspected and discarded.
  bool trial_flow = false;
  // How many `format_node` calls enclose this one (see `kMaxLayoutDepth`).
  std::uint32_t depth = 0;
  // Where the document's short verbatim characters are made or taken back, in order
  // (short_verbs.hpp). Shared by all copies.
  std::span<const ShortVerbChange> short_verb_changes;
  // Where the margins, guards and line breaks of a documented source lie (none for other
  // documents): the tests on documented sources search it instead of walking the tree. Shared
  // by all copies, like the memo table.
  const DocIndex* doc_index = nullptr;
  // The starts of the document's COMMENT, DOC_MARGIN and GUARD tokens, in order, when the
  // document has expl3 code (none otherwise, or when one of those tokens has no text): whether
  // a subtree holds one is then a binary search, not a walk over the subtree for every group of
  // a nest. Shared by all copies.
  const std::vector<tree::TextSize>* comment_starts = nullptr;
  // The starts of the document's commands whose verbatim argument any character may delimit
  // (`takes_delimited_verbatim`), in order: whether a subtree holds one is a binary search, so
  // the tests for such a command without its argument walk only the subtrees that hold one.
  // None: not known, every test walks its subtree. Shared by all copies.
  const std::vector<tree::TextSize>* delimited_verbatim_commands = nullptr;
  // The starts of the document's control words that name a definition command (`\def`,
  // `\newcommand`, ...), in order: whether a formula follows a definition among its siblings is
  // then a search among them, not a walk back over its paragraph. None: not known, the test
  // walks the siblings. Shared by all copies.
  const std::vector<tree::TextSize>* definition_commands = nullptr;
  // Layouts of subtrees that several routines lay out, per node and setting (layout_memo.hpp).
  // Shared by all copies; `format_node` consults it while `memo_layouts` is set, which the
  // routines that lay a subtree out more than once set in the copies they pass down.
  LayoutMemo* layout_memo = nullptr;
  bool memo_layouts = false;
  // Lists of layouts that finished routines gave back, lent to the next (ir_list_pool.hpp; none:
  // each routine has lists of its own). Shared by all copies.
  IrListPool* ir_list_pool = nullptr;
  // The signatures of the commands looked up so far, by name (none: every look-up resolves).
  // Shared by all copies.
  CommandSignatureCache* command_cache = nullptr;
  // The signatures of the environments looked up so far, by node (none: every look-up
  // resolves). Shared by all copies.
  EnvironmentSignatureCache* environment_cache = nullptr;

  const semantic::SignatureDb& signatures() const { return declarations.get(); }
};

} // namespace quorvel::formatter::core
