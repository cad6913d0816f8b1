/*
 * Gathers what the layout must know about a document before any node is laid out, and keeps it
 * alive while the layout runs. One walk over the tokens fills a record of flags and offsets; the
 * session constructor then runs the costlier scans for expl3 regions, format-off regions and the
 * documentation index only where those flags call for them. The context handed to the layout is a
 * view of the finished session, so the session must outlive it. The offsets belong to one tree, so
 * facts passed in by a caller must come from the same root.
 */
#include "latex/session.hpp"

#include "directives/collect.hpp"
#include "directives/directive.hpp"
#include "latex/expl3_regions.hpp"
#include "latex/green_walk.hpp"
#include "latex/language_profile.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/tree_access.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

// A setting other than `Auto` wins even where it disagrees with the prose mode.
MathWrap resolve_math_wrap(MathWrap math_wrap, WrapMode wrap) {
  if (math_wrap != MathWrap::Auto) return math_wrap;
  return wrap == WrapMode::Preserve ? MathWrap::Preserve : MathWrap::Break;
}

// The clamp comes before the subtraction because the type is unsigned: a line width of 80 gives 65
// and one of 10 gives 1, where 10 - 15 would wrap round to a huge width.
std::size_t target_width(std::size_t line_width) {
  return std::max<std::size_t>(line_width, 16) - 15;
}

bool is_documented_source(const SyntaxNode& root) {
  return any_green_token(root.green(), [](const tree::GreenToken&, SyntaxKind kind) {
    return kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD;
  });
}

namespace {

// Whether a control word may change the short verbatim characters (see short_verb_changes):
// asked of every control word, so the length rules out most of them at once.
bool may_change_short_verbs(std::string_view word) {
  // The lengths count the backslash, so `\catcode` is 8. A name added under the wrong length would
  // never match.
  switch (word.size()) {
  case 8:
    return word == "\\catcode";
  case 10:
    return word == "\\LoadClass";
  case 14:
    return word == "\\MakeShortVerb" || word == "\\documentclass";
  case 16:
    return word == "\\DeleteShortVerb" || word == "\\DefineShortVerb";
  case 18:
    return word == "\\UndefineShortVerb";
  case 19:
    return word == "\\lstMakeShortInline";
  case 21:
    return word == "\\lstDeleteShortInline";
  default:
    return false;
  }
}

bool is_format_directive(std::string_view comment) {
  // Every directive names the program.
  if (comment.find(directives::kBareName) == std::string_view::npos) return false;
  // A comment can name the program and still not parse as a directive; it then counts as none.
  const std::optional<directives::Directive> directive = directives::parse_comment(comment);
  return directive && directive->family != directives::DirectiveFamily::Lint;
}

} // namespace

DocumentFacts document_facts(const SyntaxNode& root) {
  DocumentFacts facts;
  // Called once an expl3 switch has been seen.
  const auto comment_start = [&](const GreenTokenWalk& walk) {
    // One empty token drops the list for good: later tokens find it reset and add nothing.
    if (!facts.comment_starts) return;
    if (walk.token().text_len() == 0) {
      facts.comment_starts.reset();
      return;
    }
    facts.comment_starts->push_back(walk.offset());
  };
  GreenTokenWalk walk(root);
  while (walk.next()) {
    switch (walk.kind()) {
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      facts.dtx = true;
      if (facts.expl3_switch) comment_start(walk);
      break;
    case SyntaxKind::COMMENT:
      if (facts.expl3_switch) comment_start(walk);
      if (!facts.format_directive)
        facts.format_directive = is_format_directive(walk.token().text());
      break;
    case SyntaxKind::CONTROL_WORD: {
      const std::string_view text = walk.token().text();
      // Set once and never cleared. With comments at 10 and 60 and the first switch at 40, only 60
      // is recorded.
      if (!facts.expl3_switch) facts.expl3_switch = expl3_switch_kind(text) != 2;
      // The name is looked up without its backslash. The emptiness test must come first, since
      // `substr(1)` throws on an empty view.
      if (!text.empty() && semantic::define::is_definition_command(text.substr(1))) {
        facts.definition_commands.push_back(walk.offset());
      }
      if (may_change_short_verbs(text)) {
        // This list holds end offsets, while the definition commands are kept by their starts. The
        // tests here do not exclude each other, so one control word may enter several lists.
        facts.short_verb_sites.push_back(walk.end());
      }
      if (is_switch_candidate(text)) {
        facts.switch_candidates.push_back(SwitchCandidate{walk.path(), walk.offset(), walk.end()});
      }
      break;
    }
    case SyntaxKind::ERROR:
      // The walk goes on after an error, so the other facts still cover the whole document.
      if (!facts.first_error) facts.first_error = walk.token().text();
      break;
    default:
      break;
    }
  }
  return facts;
}

// The declarations are copied, so merging leaves the caller's database unchanged. Both signature
// caches are built on that copy before the body runs, so no signature may be looked up through
// them until the merge is done.
FormatSession::FormatSession(const SyntaxNode& root, const ProseOptions& prose,
                             const LayoutOptions& layout, const semantic::SignatureDb& declarations,
                             FormatMode mode, const semantic::SignatureDb* own,
                             const DocumentFacts* facts)
    : prose_(prose), layout_(layout), mode_(mode), declarations_(declarations),
      command_cache_(
          std::make_unique<CommandSignatureCache>(declarations_, root.green().text_len())) {
  // The document's own definitions win over the caller's; a caller that has scanned them
  // already hands them over.
  if (own) {
    semantic::SignatureDb::merge(declarations_, *own, std::nullopt);
  } else {
    semantic::SignatureDb::merge(declarations_, semantic::define::scan_signatures(root),
                                 std::nullopt);
  }
  // Declared outside the `if` because `facts` may point into it until the constructor ends.
  std::optional<DocumentFacts> own_facts;
  if (!facts) facts = &own_facts.emplace(document_facts(root));
  const DocumentFacts& found = *facts;
  if (found.expl3_switch) {
    expl3_regions_ = expl3_regions(root, found.dtx, found.switch_candidates);
    // The expl3 layout asks of every group whether it holds a comment.
    if (!expl3_regions_.empty()) comment_starts_ = found.comment_starts;
  }
  if (found.format_directive) off_regions_ = directives::collect(root).format_regions;
  // The mode can declare a source documented though it has no margin or guard token. The short
  // verbatim scan below uses this combined flag, so it must be set first.
  dtx_ = found.dtx || mode.documented_source;
  if (dtx_) doc_index_ = DocIndex::build(root);
  short_verb_changes_ = short_verb_changes(root, dtx_, found.short_verb_sites);
  definition_commands_ = found.definition_commands;
  // Last: the look-ups use the signature caches of the context.
  delimited_verbatim_commands_ = delimited_verbatim_commands(root, context());
}

// The index and comment pointers are null when absent at the time of the call, so a context made
// before those members are set would lack them. Contexts of one session share its memo tables and
// pool, which are mutable so that this const method can lend them out. Handlers change settings in
// their own copy, as `route_group` does with `memo_layouts`.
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
      .skip_options = std::nullopt,
      .wrap = layout_.wrap,
      .math_wrap = resolve_math_wrap(layout_.math_wrap, layout_.wrap),
      .item_indent = layout_.item_indent,
      .verbatim_constructs = false,
      .margins_absorbed = false,
      .dtx = dtx_,
      .soft_breaks = false,
      .trial_flow = false,
      .depth = 0,
      .short_verb_changes = short_verb_changes_,
      .doc_index = doc_index_ ? &*doc_index_ : nullptr,
      .comment_starts = comment_starts_ ? &*comment_starts_ : nullptr,
      .delimited_verbatim_commands = &delimited_verbatim_commands_,
      .definition_commands = &definition_commands_,
      .layout_memo = &layout_memo_,
      .memo_layouts = false,
      .ir_list_pool = &ir_list_pool_,
      .command_cache = command_cache_.get(),
      .environment_cache = environment_cache_.get(),
  };
}

} // namespace quorvel::formatter::core
