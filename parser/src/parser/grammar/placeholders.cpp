/*
 * Reserves a start event whose kind wrap_from can later fill in place; at a marker without a
 * placeholder, wrap_from inserts a new event and shifts the later ones.
 */
#include "parser/grammar/helpers.hpp"

namespace quorvel::parser::grammar {

using syntax::SyntaxKind;

std::size_t open_placeholder(Parser& p) {
  p.events.push_back(Event::start_node(Event::kPlaceholderKind));
  return p.events.size() - 1;
}

void turn_into_placeholder(Event& event) {
  event.kind = Event::kPlaceholderKind;
}

void wrap_from(Parser& p, std::size_t marker, SyntaxKind kind) {
  if (marker < p.events.size() && p.events[marker].is_placeholder()) {
    p.events[marker].kind = kind;
    return;
  }
  p.precede(marker, kind);
}

} // namespace quorvel::parser::grammar
