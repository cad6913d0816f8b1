#include "parser/grammar/helpers.hpp"

namespace quorvel::parser::grammar {

using syntax::SyntaxKind;

std::size_t open_placeholder(Parser& p) {
  p.events.push_back(Event::start_node(Event::kPlaceholderKind));
  return p.events.size() - 1;
}

bool is_placeholder(const Event& event) {
  return event.is_placeholder();
}

void turn_into_placeholder(Event& event) {
  event.kind = Event::kPlaceholderKind;
}

void wrap_from(Parser& p, std::size_t marker, SyntaxKind kind) {
  if (marker < p.events.size() && is_placeholder(p.events[marker])) {
    p.events[marker].kind = kind;
    return;
  }
  p.precede(marker, kind);
}

} // namespace quorvel::parser::grammar
