#pragma once

// Everything the layout of one document needs, prepared once per formatting call.

#include "latex/context.hpp"
#include "latex/doc_index.hpp"
#include "latex/expl3_regions.hpp"
#include "latex/format_mode.hpp"
#include "latex/ir_list_pool.hpp"
#include "latex/layout_memo.hpp"
#include "latex/prose_options.hpp"
#include "latex/short_verbs.hpp"
#include "latex/signature_cache.hpp"
#include "layout/options.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

// What one walk over the tokens tells about the document before its layout: whether it is a
// documented source, whether one of its comments is a directive of the formatter (its own
// family or the bare one: only those give format-off regions), whether a control word is an
// expl3 switch (without one there are no expl3 regions), and the text of its first ERROR token
// (borrowed from the tree), which makes the document one that is not formatted. The scans that
// find the regions walk the tree with cursors, so they run only for the documents that need
// them.
struct DocumentFacts {
  bool dtx = false;
  bool format_directive = false;
  bool expl3_switch = false;
  std::optional<std::string_view> first_error;
  // The starts of the COMMENT, DOC_MARGIN and GUARD tokens from the first expl3 switch on, in
  // document order (expl3 code starts at a switch, and only its subtrees are asked about);
  // none when one of them has no text (never made by the parser): its start tells nothing.
  std::optional<std::vector<tree::TextSize>> comment_starts{std::in_place};
  // The control words that may switch expl3 code on or off, in document order.
  std::vector<SwitchCandidate> switch_candidates;
  // The ends of the control words that may add or take back a short verbatim character.
  std::vector<tree::TextSize> short_verb_sites;
  // The starts of the control words that name a definition command, in document order.
  std::vector<tree::TextSize> definition_commands;
};

DocumentFacts document_facts(const tree::SyntaxNode& root);

// Owns, for one call, the prose options, the merged declarations, the region lists and the
// memo table that the `FormatContext` refers to. It stays where it is built: the context
// borrows from it.
class FormatSession {
public:
  FormatSession(const tree::SyntaxNode& root, const ProseOptions& prose,
                const LayoutOptions& layout, const semantic::SignatureDb& declarations,
                FormatMode mode, const semantic::SignatureDb* own = nullptr,
                const DocumentFacts* facts = nullptr);
  FormatSession(const FormatSession&) = delete;
  FormatSession& operator=(const FormatSession&) = delete;

  // The context of the call, referring to this session.
  FormatContext context() const;

private:
  ProseOptions prose_;
  LayoutOptions layout_;
  FormatMode mode_;
  semantic::SignatureDb declarations_;
  Regions expl3_regions_;
  Regions off_regions_;
  mutable ReflowMemo memo_;
  mutable LayoutMemo layout_memo_;
  mutable IrListPool ir_list_pool_;
  // The signature caches (16 KiB together for a small text) live on the heap: there they take
  // memory that the parse has given back, where on the stack, under every layout frame, they
  // would make the run fault in four more pages of stack. The command cache grows with the
  // text (set in the constructor).
  std::unique_ptr<CommandSignatureCache> command_cache_;
  std::unique_ptr<EnvironmentSignatureCache> environment_cache_ =
      std::make_unique<EnvironmentSignatureCache>(declarations_);
  bool dtx_ = false;
  std::optional<DocIndex> doc_index_;
  std::vector<ShortVerbChange> short_verb_changes_;
  std::optional<std::vector<tree::TextSize>> comment_starts_;
  std::vector<tree::TextSize> delimited_verbatim_commands_;
  std::vector<tree::TextSize> definition_commands_;
};

// `math_wrap` with `Auto` resolved: preserve when prose is preserved, else break.
MathWrap resolve_math_wrap(MathWrap math_wrap, WrapMode wrap);

// The width the optimal fill aims at: the larger of the line width and 16, minus 15.
std::size_t target_width(std::size_t line_width);

// Whether the tree holds a DOC_MARGIN or GUARD token: a documented source.
bool is_documented_source(const tree::SyntaxNode& root);

} // namespace quorvel::formatter::core
