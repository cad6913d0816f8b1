#pragma once

// Where the tokens that the tests on documented sources look for lie in one document: the
// documentation margins and guards, the line breaks, the indented comments and the macrocode
// environments, gathered in one walk over the tree before the layout. With it, the dispatcher's
// questions about a node (does a margin or guard lie under it, does its line start with one, is
// it inside a macrocode environment) are binary searches, not walks over its subtree, its line
// or its ancestors, which would make the layout quadratic on deep trees and long lines.

#include "latex/context.hpp"
#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::formatter::core {

class DocIndex {
public:
  // The index of a documented source (only those need one).
  static DocIndex build(const tree::SyntaxNode& root);

  // The answers of the tests of the same names in doc_tests.hpp for a documented source (`dtx`
  // set) outside a comment block (`margins_absorbed` clear); none when the index cannot tell
  // (a node without text, whose tokens give no place to search for), and the caller walks.
  std::optional<bool> holds_margin_or_guard(const tree::SyntaxNode& node) const;
  std::optional<bool> holds_guard(const tree::SyntaxNode& node) const;
  std::optional<bool> holds_indented_comment(const tree::SyntaxNode& node) const;
  std::optional<bool> line_starts_with_margin(const tree::SyntaxNode& node) const;
  // The node or one of its ancestors is a macrocode environment.
  std::optional<bool> inside_macrocode(const tree::SyntaxNode& node) const;

  // The answers of `is_doc_block_env` for a documented source outside a comment block, kept per
  // node: the test walks the environment's subtree, and both the dispatcher and the flow that
  // meets the margin before the environment ask it.
  ReflowMemo& doc_block_memo() const { return doc_block_memo_; }

private:
  struct LineMark {
    tree::TextSize offset;
    bool margin; // a DOC_MARGIN or GUARD token; else a NEWLINE
  };
  struct Macrocode {
    tree::TextRange range;
    const tree::GreenNode* green;
  };

  // Every token the index records has text, so a token lies under a node exactly when its start
  // lies in the node's range; a recorded kind without text (never made by the parser) turns the
  // index off.
  bool usable_ = true;
  std::vector<tree::TextSize> margins_or_guards_;
  std::vector<tree::TextSize> guards_;
  std::vector<tree::TextSize> indented_comments_;
  std::vector<LineMark> line_marks_;
  // The outermost macrocode environments, in document order.
  std::vector<Macrocode> macrocode_;
  mutable ReflowMemo doc_block_memo_;
};

} // namespace quorvel::formatter::core
