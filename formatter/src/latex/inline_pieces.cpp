#include "latex/inline_pieces.hpp"

#include "latex/dispatch.hpp"
#include "latex/layout_memo.hpp"
#include "latex/node_predicates.hpp"
#include "latex/token_ir.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

using semantic::ArgKind;

bool has_token_list_argument(const semantic::CommandSignature& signature) {
  return std::any_of(signature.args.begin(), signature.args.end(), [](const semantic::ArgSpec& a) {
    return a.content == semantic::ContentKind::TokenList;
  });
}

// Collects the runs of one command: pieces separated by split points.
class Runs {
public:
  void add(Ir piece) { current_.push_back(std::move(piece)); }
  void split() {
    // The pieces are moved out; the list keeps its storage for the next run.
    runs_.push_back(InlinePiece{Ir::concat_moving(current_), newline_before_});
    current_.clear();
    newline_before_ = false;
    ++splits_;
  }
  // The source broke the line before the run in progress.
  void mark_newline_before() { newline_before_ = true; }
  std::size_t splits() const { return splits_; }
  std::vector<InlinePiece> take() {
    runs_.push_back(InlinePiece{Ir::concat(std::move(current_)), newline_before_});
    return std::move(runs_);
  }

private:
  std::vector<Ir> current_;
  std::vector<InlinePiece> runs_;
  std::size_t splits_ = 0;
  bool newline_before_ = false;
};

// Splits a token-list group after its commas. False when it cannot be split safely: a comment,
// a documented source's margin or a blank line inside the list, a node whose layout breaks.
bool split_list(const SyntaxNode& group, SyntaxKind open, SyntaxKind close, Runs& runs,
                const FormatContext& context) {
  const std::vector<SyntaxElement> children = node_children(group);
  std::size_t first = 0;
  std::size_t last = children.size();
  const bool opened = first < last && is_token_of(children[first], open);
  if (opened) ++first;
  const bool closed = last > first && is_token_of(children[last - 1], close);
  if (closed) --last;
  // The blank edges inside the delimiters are left out.
  const auto blank = [](const SyntaxElement& e) {
    return e.is_token() && is_trivia_run_kind(kind_of(e));
  };
  while (first < last && blank(children[first]))
    ++first;
  while (last > first && blank(children[last - 1]))
    --last;

  if (opened) runs.add(token_ir(children.front().token(), context));
  bool after_comma = false;
  for (std::size_t i = first; i < last; ++i) {
    const SyntaxElement& element = children[i];
    if (element.is_node()) {
      Ir layout = format_node(element.node(), context);
      if (layout.will_break()) return false;
      runs.add(std::move(layout));
      after_comma = false;
      continue;
    }
    const SyntaxToken& token = element.token();
    const SyntaxKind kind = kind_of(token);
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::DOC_MARGIN ||
        kind == SyntaxKind::GUARD) {
      return false;
    }
    if (is_trivia_run_kind(kind)) {
      // A run of blanks and line breaks. After a comma it is where the line may break (the
      // comma ended a piece), whether the list was written on one line or several: a list
      // broken by an earlier run must split the same way again. A blank line inside the list
      // cannot be kept by any split; elsewhere a line break becomes one space, and blanks
      // stay as written.
      std::size_t end = i;
      std::size_t line_breaks = 0;
      // A blank that holds a line break it does not stand for (see `held_line_breaks`).
      bool joined = false;
      while (end < last && children[end].is_token() && is_trivia_run_kind(kind_of(children[end]))) {
        const std::size_t held = trivia_line_breaks(children[end]);
        line_breaks += held;
        joined = joined || (held == 0 && holds_line_break(children[end].token().text()));
        ++end;
      }
      if (line_breaks >= 2) return false;
      if (after_comma && line_breaks == 1) runs.mark_newline_before();
      if (!after_comma) {
        if (line_breaks == 1 || joined) {
          runs.add(Ir::verbatim_borrowed(" "));
        } else {
          for (std::size_t k = i; k < end; ++k)
            runs.add(token_ir(children[k].token(), context));
        }
      }
      i = end - 1;
      continue;
    }
    const std::string_view text = token.text();
    if (holds_line_break(text)) return false;
    if (kind != SyntaxKind::WORD || text.find(',') == std::string_view::npos) {
      runs.add(token_ir(token, context));
      after_comma = false;
      continue;
    }
    // A word holding commas: each comma ends a piece.
    std::size_t begin = 0;
    while (begin < text.size()) {
      const std::size_t comma = text.find(',', begin);
      const std::size_t end = comma == std::string_view::npos ? text.size() : comma + 1;
      runs.add(Ir::verbatim_borrowed(text.substr(begin, end - begin)));
      after_comma = comma != std::string_view::npos;
      if (after_comma && (end < text.size() || i + 1 < last)) runs.split();
      begin = end;
    }
  }
  if (closed) runs.add(token_ir(children[children.size() - 1].token(), context));
  return true;
}

std::optional<std::vector<InlinePiece>> command_pieces(const SyntaxNode& command,
                                                       const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  // Nothing to split: decided without laying anything out.
  if (!signature || !has_token_list_argument(*signature)) return std::nullopt;
  Runs runs;
  std::size_t position = 0;
  bool split_any = false;
  for (std::uint32_t i = 0; i < command.child_count(); ++i) {
    const SyntaxElement child = command.child_at(i);
    if (child.is_token()) {
      runs.add(token_ir(child.token(), context));
      continue;
    }
    const SyntaxNode& node = child.node();
    const SyntaxKind kind = kind_of(node);
    if (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL) {
      const ArgKind wanted = kind == SyntaxKind::GROUP ? ArgKind::Req : ArgKind::Opt;
      const semantic::ArgSpec* arg =
          semantic::match_next_arg(signature->args.items(), position, wanted);
      if (arg && arg->content == semantic::ContentKind::TokenList) {
        const SyntaxKind open =
            wanted == ArgKind::Req ? SyntaxKind::L_BRACE : SyntaxKind::L_BRACKET;
        const SyntaxKind close =
            wanted == ArgKind::Req ? SyntaxKind::R_BRACE : SyntaxKind::R_BRACKET;
        const std::size_t before = runs.splits();
        if (!split_list(node, open, close, runs, context)) return std::nullopt;
        split_any = split_any || runs.splits() > before;
        continue;
      }
    }
    Ir layout = format_node(node, context);
    if (layout.will_break()) return std::nullopt;
    runs.add(std::move(layout));
  }
  if (!split_any) return std::nullopt;
  return runs.take();
}

} // namespace

std::optional<std::vector<InlinePiece>> inline_command_args(const SyntaxNode& command,
                                                            const FormatContext& context) {
  if (!context.layout_memo) return command_pieces(command, context);
  const LayoutKey key = LayoutMemo::key(command, context, LayoutKey::Purpose::InlinePieces);
  if (const auto* known = context.layout_memo->find_pieces(key)) return *known;
  // The arguments laid out here are kept: when the command has no pieces, the flow lays it out
  // whole with the same arguments.
  FormatContext shared = context;
  shared.memo_layouts = true;
  std::optional<std::vector<InlinePiece>> pieces = command_pieces(command, shared);
  context.layout_memo->store_pieces(key, pieces);
  return pieces;
}

} // namespace quorvel::formatter::core
