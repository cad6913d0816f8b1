#include "parser/grammar/helpers.hpp"

#include <algorithm>

namespace quorvel::parser::grammar {

using syntax::SyntaxKind;

// The sentinel kind, which no node ever has, marks an unfilled placeholder.
constexpr SyntaxKind kPlaceholderKind = SyntaxKind::LAST_;

std::size_t open_placeholder(Parser& p) {
  p.events.push_back(Event::start_node(kPlaceholderKind));
  return p.events.size() - 1;
}

bool is_placeholder(const Event& event) {
  return event.tag == Event::Tag::StartNode && event.kind == kPlaceholderKind;
}

void turn_into_placeholder(Event& event) {
  event.kind = kPlaceholderKind;
}

void wrap_from(Parser& p, std::size_t marker, SyntaxKind kind) {
  if (marker < p.events.size() && is_placeholder(p.events[marker])) {
    p.events[marker].kind = kind;
    return;
  }
  p.precede(marker, kind);
}

void drop_placeholders(std::vector<Event>& events) {
  std::erase_if(events, [](const Event& e) { return is_placeholder(e); });
}

} // namespace quorvel::parser::grammar
