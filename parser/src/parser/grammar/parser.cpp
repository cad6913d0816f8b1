/*
 * Records the parse as a flat event list: bump names the token at the cursor and advances,
 * start_node and finish_node bracket what lies between them, and slice names part of a token
 * through a side table. Errors go to a list of their own as byte ranges, worked out from token
 * indices through the prescan. The memo key gathers the state that lookahead answers depend on.
 */
#include "parser/grammar/parser.hpp"

#include "base/internal_error.hpp"
#include "parser/grammar/grammar.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace quorvel::parser::grammar {
namespace {

// The maps are unordered, so the largest index is found by visiting all their entries. With both
// maps empty the result is empty, and match_shorthand then gives up without scanning.
std::optional<TokenIndex> last_shorthand_close_of(const Prescan& pre) {
  std::optional<TokenIndex> last;
  auto note = [&last](TokenIndex i) {
    if (!last || i > *last) last = i;
  };
  for (const auto& entry : pre.closing_shorthands)
    note(entry.first);
  for (const auto& entry : pre.shorthand_ends)
    note(entry.first);
  return last;
}

} // namespace

Parser::Parser(const std::vector<Token>& tokens_in,
               const declarations::ParseDeclarations& declarations_in, Prescan prescan)
    : tokens(tokens_in), declarations(declarations_in), pre(std::move(prescan)) {
  // Reads the member, because the parameter has already been moved from.
  last_shorthand_close = last_shorthand_close_of(pre);
}

void Parser::stuck() const {
  base::internal_error(fmt::format(
      "parser exceeded {} peeks without consuming a token at position {} — non-advancing loop",
      kPeekLimit, pos));
}

void Parser::grow_events(const Event& event) {
  // The added 64 makes growth work from an empty list: capacity 0 asks for 64, and 64 asks for
  // 192.
  events.reserve(events.capacity() * 2 + 64);
  events.push_back(event);
}

[[gnu::always_inline]] inline void Parser::push_event(const Event& event) {
  // The list rarely grows (the driver reserves room); keeping the growth out of this path
  // keeps the path short.
  if (events.size() != events.capacity()) [[likely]] {
    events.push_back(event);
  } else {
    grow_events(event);
  }
}

void Parser::bump() {
  // Past the end there is no token to take; the event list must never name one.
  if (at_eof()) return;
  push_event(Event::token_event(pos));
  ++pos;
}

void Parser::bump_plain_items() {
  const Token* const data = tokens.data();
  const auto count = static_cast<TokenIndex>(tokens.size());
  while (pos < count && is_plain_item_kind(data[pos].kind)) {
    push_event(Event::token_event(pos));
    ++pos;
  }
}

void Parser::start_node(syntax::SyntaxKind kind) {
  push_event(Event::start_node(kind));
}

void Parser::finish_node() {
  push_event(Event::finish_node());
}

void Parser::precede(std::size_t marker_at, syntax::SyntaxKind kind) {
  // A marker past the end is clamped to an append. Inserting shifts the later events by one, so
  // markers beyond this point no longer name the same event.
  const std::size_t index = std::min(marker_at, events.size());
  events.insert(events.begin() + static_cast<std::ptrdiff_t>(index), Event::start_node(kind));
}

void Parser::slice(TokenIndex token, std::uint32_t start, std::uint32_t end) {
  slices.push_back({token, start, end});
  // The entry is stored first, so its index is the new size less one.
  events.push_back(Event::slice(static_cast<std::uint32_t>(slices.size() - 1)));
}

std::uint32_t Parser::offset_of(TokenIndex index) const {
  // Indices past the end mean the end of the text.
  return pre.offset_of(tokens, index);
}

void Parser::error(std::string message) {
  if (at_eof()) {
    const std::uint32_t text_end = offset_of(static_cast<TokenIndex>(tokens.size()));
    // With no token left to cover, the error gets an empty range at the end of the text.
    errors.push_back({std::move(message), text_end, text_end});
    return;
  }
  errors.push_back({std::move(message), offset_of(pos), offset_of(pos + 1)});
}

void Parser::error_at(std::string message, TokenIndex start, TokenIndex end) {
  const std::uint32_t from = offset_of(start);
  // An end before the start gives an empty range, not a reversed one.
  errors.push_back({std::move(message), from, std::max(from, offset_of(end))});
}

void Parser::error_bytes(std::string message, std::uint32_t start, std::uint32_t end) {
  errors.push_back({std::move(message), start, end});
}

MemoKey Parser::memo_key() const {
  MemoKey key;
  key.expl3_active = expl3_active;
  key.braces_empty = brace_stack.empty();
  key.region_generation = region_generation;
  // Left empty outside math, which keeps that state distinct from mode 0.
  if (!mode_stack.empty()) key.mode_top = mode_stack.back();
  key.region_limit = region_limit;
  return key;
}

} // namespace quorvel::parser::grammar
