/*
 * Parses a piece of the text on its own and finds the node in the result that can take the old
 * one's place. The piece is lexed with a log of mode changes, and an entry in that log stops the
 * work before the grammar runs.
 */
#include "parser/reparse/fragment.hpp"

#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"

namespace quorvel::parser::reparse {

std::optional<FragmentParse> parse_piece(const PreviousParse& previous, std::string_view piece,
                                         bool dtx) {
  std::vector<lexer::ModeChange> log;
  lexer::LexerState state = lexer::init_state(
      piece, previous.declarations, ParseFlags{.at_letter = previous.at_letter, .dtx = dtx},
      previous.provides_expl ? ExplProvision::Yes : ExplProvision::No);
  // The log must be attached before the run, or changes of mode would go unseen.
  state.mode_log = &log;
  lexer::run_in_place(state);
  if (!log.empty()) return std::nullopt;
  grammar::GrammarOutput grammar_output = grammar::parse(state.tokens, previous.declarations);
  // `state.tokens` is passed as an lvalue, which picks the overload that frees only the events;
  // the tokens are still needed for the result.
  tree::GreenNodeRef root = tree_builder::build_consuming(
      state.tokens, std::move(grammar_output.events), grammar_output.slices);
  return FragmentParse{ParseOutput{std::move(grammar_output.errors), std::move(root)},
                       std::move(state.tokens)};
}

std::optional<tree::SyntaxNode> spanning_node(const tree::SyntaxNode& root, syntax::SyntaxKind kind,
                                              std::size_t length) {
  auto walk = root.preorder();
  for (auto it = walk.begin(); it != std::default_sentinel; ++it) {
    const auto& event = *it;
    if (!event.is_enter()) continue;
    const tree::SyntaxNode& node = event.item;
    // Nodes that start later or are shorter hold no node that spans the whole fragment.
    if (node.offset() != 0 || node.green().text_len() < length) {
      it.skip_subtree();
      continue;
    }
    // Several nested nodes can span the whole piece; the walk enters parents first, so the
    // outermost of `kind` is returned.
    if (syntax::from_raw(node.raw_kind()) == kind && node.green().text_len() == length) return node;
  }
  return std::nullopt;
}

} // namespace quorvel::parser::reparse
