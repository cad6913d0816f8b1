/*
 * Gathers what layout needs to know about a document once, when the session is built, and combines
 * it with the options on request. The constructor walks the tree for signatures, expl3 regions,
 * format regions and documentation marks, and keeps the results in members. `context()` takes no
 * tree: it reads those members, resolves the settings that depend on others, and starts each
 * context at depth 0 with no absorbed break.
 */
#include "formatter/session.hpp"

#include "directives/collect.hpp"
#include "formatter/expl3_regions.hpp"
#include "formatter/language_profile.hpp"
#include "formatter/tree_access.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

MathWrap resolve_math_wrap(MathWrap math_wrap, WrapMode wrap) {
  // An explicit choice wins; only `Auto` looks at `wrap`, where every mode but `Preserve` gives
  // `Break`.
  if (math_wrap != MathWrap::Auto) return math_wrap;
  return wrap == WrapMode::Preserve ? MathWrap::Preserve : MathWrap::Break;
}

std::size_t target_width(std::size_t line_width) {
  // Raising the width to 16 first keeps the unsigned subtraction from wrapping around: 80 gives
  // 65, and 10 gives 1, never 0.
  return std::max<std::size_t>(line_width, 16) - 15;
}

bool is_documented_source(const SyntaxNode& root) {
  // One margin or guard at any depth is enough, so the walk stops at the first.
  for (const SyntaxElement& element : root.descendants_with_tokens()) {
    if (element.is_token()) {
      const SyntaxKind kind = kind_of(element);
      if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) return true;
    }
  }
  return false;
}

FormatSession::FormatSession(const SyntaxNode& root, const ProseOptions& prose,
                             const LayoutOptions& layout, const semantic::SignatureDb& declarations,
                             FormatMode mode)
    : prose_(prose), layout_(layout), mode_(mode), declarations_(declarations) {
  // The document's own definitions win over the caller's.
  semantic::SignatureDb::merge(declarations_, semantic::define::scan_signatures(root),
                               std::nullopt);
  expl3_regions_ = expl3_regions(root);
  off_regions_ = directives::collect(root).format_regions;
  dtx_ = is_documented_source(root);
}

FormatContext FormatSession::context() const {
  return FormatContext{
      .expl3_regions = expl3_regions_,
      .off_regions = off_regions_,
      .indent_width = layout_.indent_width,
      .target_width = target_width(layout_.line_width),
      .profile = profile_for(prose_.lang),
      .abbreviations = prose_.abbreviations,
      .declarations = declarations_,
      .reflow_memo = memo_,
      .mode = mode_,
      .absorbed_break = std::nullopt,
      .skip_doc_comment = std::nullopt,
      .wrap = layout_.wrap,
      .math_wrap = resolve_math_wrap(layout_.math_wrap, layout_.wrap),
      .item_indent = layout_.item_indent,
      .verbatim_constructs = false,
      .margins_absorbed = false,
      .dtx = dtx_,
      .soft_breaks = false,
      .trial_flow = false,
      .depth = 0,
  };
}

} // namespace quorvel::formatter::core
