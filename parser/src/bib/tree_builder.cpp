/*
 * Replays a flat list of parse events into a green tree, under a ROOT node that is opened before
 * the first event and closed after the last, and reports an internal error for events that do not
 * nest.
 */
#include "bib/parse.hpp"
#include "tree/green_builder.hpp"
#include "base/internal_error.hpp"

namespace quorvel::bib::tree_builder {

tree::GreenNodeRef build(const std::vector<Token>& tokens, const std::vector<Event>& events) {
  tree::GreenBuilder builder(tokens.size());
  builder.start_node(to_raw(SyntaxKind::ROOT));
  // Counts only the nodes that events opened, not the ROOT, so a surplus finish event is caught
  // here instead of closing the ROOT early.
  std::size_t open = 0;
  for (const Event& event : events) {
    switch (event.tag) {
    case Event::Tag::StartNode:
      if (!is_node_kind(event.kind) || event.kind == SyntaxKind::ROOT) {
        base::internal_error("BibTeX tree builder: start event of a kind that is no inner node");
      }
      builder.start_node(to_raw(event.kind));
      ++open;
      break;
    case Event::Tag::Token:
      if (event.token >= tokens.size()) {
        base::internal_error("BibTeX tree builder: token index out of bounds");
      }
      builder.token(to_raw(tokens[event.token].kind), tokens[event.token].text);
      break;
    case Event::Tag::FinishNode:
      if (open == 0) {
        base::internal_error("BibTeX tree builder: finish event without an open node");
      }
      builder.finish_node();
      --open;
      break;
    }
  }
  if (open != 0) base::internal_error("BibTeX tree builder: nodes left open after the events");
  builder.finish_node();
  return builder.finish();
}

} // namespace quorvel::bib::tree_builder
