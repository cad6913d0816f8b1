#include "semantic/expl3.hpp"
#include "semantic/expl3_cursor.hpp"
#include "syntax/latex/kind.hpp"
#include "unicode/utf8.hpp"

#include <array>

// Whether an element is an expl3 call, and how far its arguments reach.
namespace quorvel::semantic::expl3 {
namespace {

using syntax::SyntaxKind;
using tree::GreenElement;
using tree::GreenNode;

SyntaxKind kind_of(const GreenElement& e) {
  return syntax::from_raw(e.kind());
}

bool is_node_of(const GreenElement& e, SyntaxKind kind) {
  return e.is_node() && kind_of(e) == kind;
}

bool is_switch_text(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kSwitches = {
      "\\ExplSyntaxOn", "\\ExplSyntaxOff", "\\ProvidesExplFile", "\\ProvidesExplClass",
      "\\ProvidesExplPackage"};
  if (text.size() < 2 || (text[1] != 'E' && text[1] != 'P')) return false;
  for (const std::string_view s : kSwitches) {
    if (text == s) return true;
  }
  return false;
}

// The shapes of a call in one pass over the command's children: none for a syntax switch (its
// first token decides), else the signature of its name (the first control word without its
// leading backslashes). Nothing for a command that is no call.
std::optional<SignatureView> call_signature(const GreenNode& command) {
  bool first_token = true;
  for (const GreenElement* child : command.children()) {
    if (!child->is_token()) continue;
    const bool control_word = kind_of(*child) == SyntaxKind::CONTROL_WORD;
    std::string_view text = child->as_token()->text();
    if (first_token) {
      first_token = false;
      if (control_word && is_switch_text(text)) return SignatureView{};
    }
    if (!control_word) continue;
    while (!text.empty() && text.front() == '\\')
      text.remove_prefix(1);
    return read_signature(text);
  }
  return std::nullopt;
}

bool is_one_character(std::string_view text) {
  return !text.empty() && unicode::decode_at(text, 0).length == text.size();
}

bool is_parameter_digit_text(std::string_view text) {
  return text.size() == 1 && text[0] >= '1' && text[0] <= '9';
}

// How a shape's match went: on to the next shape, ended early by a blank line (the call ends
// with what it took), or no match at all.
enum class Outcome : std::uint8_t { Matched, Early, Absent };

Outcome decide(CursorStop stop) {
  return stop == CursorStop::BlankLine ? Outcome::Early : Outcome::Absent;
}

// An `N` or `V` argument: one token, a parameter such as #1, a command or a group.
Outcome match_single_token(ArgCursor& cursor) {
  const CursorItem item = cursor.take();
  if (item.is_stop()) return decide(item.stop);
  const GreenElement& e = *item.element;
  if (e.is_node()) {
    switch (kind_of(e)) {
    case SyntaxKind::COMMAND:
      // The arguments the parser attached to it are the next arguments of the call.
      cursor.push_children(*e.as_node(), true);
      cursor.set_absorb(true);
      return Outcome::Matched;
    case SyntaxKind::GROUP:
      return Outcome::Matched;
    default:
      return Outcome::Absent;
    }
  }
  switch (kind_of(e)) {
  case SyntaxKind::CONTROL_WORD:
  case SyntaxKind::CONTROL_SYMBOL:
    cursor.set_absorb(false);
    return Outcome::Matched;
  case SyntaxKind::WORD:
    if (!is_one_character(e.as_token()->text())) return Outcome::Absent;
    cursor.set_absorb(false);
    return Outcome::Matched;
  case SyntaxKind::HASH:
    cursor.set_absorb(false);
    for (;;) {
      const CursorItem next = cursor.take();
      if (next.is_stop()) return decide(next.stop);
      const GreenElement& n = *next.element;
      if (n.is_node()) return Outcome::Absent;
      const SyntaxKind kind = kind_of(n);
      if (kind == SyntaxKind::HASH) continue;
      if (kind == SyntaxKind::WORD && is_parameter_digit_text(n.as_token()->text())) {
        return Outcome::Matched;
      }
      return Outcome::Absent;
    }
  default:
    return Outcome::Absent;
  }
}

// A `p` argument: everything up to the next group, which stays for the next shape.
Outcome match_parameter_text(ArgCursor& cursor, CallScratch& scratch) {
  std::optional<std::size_t> list_start;
  const auto remember_failure = [&] {
    if (!list_start) return;
    scratch.dead_start = *list_start;
    scratch.dead_end = cursor.position();
  };
  for (;;) {
    if (cursor.reads_list()) {
      // Read from here with nothing queued, the parameter text is known to fail.
      const std::size_t at = cursor.position();
      if (at >= scratch.dead_start && at < scratch.dead_end) return Outcome::Absent;
      if (!list_start) list_start = at;
    }
    const CursorItem item = cursor.peek();
    if (item.is_stop()) {
      if (item.stop == CursorStop::Plain) remember_failure();
      return decide(item.stop);
    }
    const GreenElement& e = *item.element;
    if (is_node_of(e, SyntaxKind::GROUP)) return Outcome::Matched;
    cursor.take();
    if (e.is_token()) {
      cursor.set_absorb(false);
      continue;
    }
    switch (kind_of(e)) {
    case SyntaxKind::OPTIONAL:
      break;
    case SyntaxKind::COMMAND:
      cursor.push_children(*e.as_node(), true);
      cursor.set_absorb(true);
      break;
    default:
      remember_failure();
      return Outcome::Absent;
    }
  }
}

Outcome match_shape(ArgCursor& cursor, ArgShape shape, CallScratch& scratch) {
  switch (shape) {
  case ArgShape::SingleToken:
    return match_single_token(cursor);
  case ArgShape::Braced:
  case ArgShape::Branch: {
    const CursorItem item = cursor.next_group();
    return item.is_stop() ? decide(item.stop) : Outcome::Matched;
  }
  case ArgShape::ParameterText:
    return match_parameter_text(cursor, scratch);
  }
  return Outcome::Absent;
}

} // namespace

bool is_syntax_switch(const GreenNode& node) {
  for (const GreenElement* child : node.children()) {
    if (!child->is_token()) continue;
    return kind_of(*child) == SyntaxKind::CONTROL_WORD && is_switch_text(child->as_token()->text());
  }
  return false;
}

bool is_syntax_switch(const tree::SyntaxNode& node) {
  return is_syntax_switch(node.green());
}

bool is_call(const GreenElement& element) {
  return is_node_of(element, SyntaxKind::COMMAND) && call_signature(*element.as_node());
}

bool is_call(const tree::SyntaxElement& element) {
  return element.is_node() && is_call(element.node().green());
}

std::optional<std::size_t> call_extent(GreenList list, std::size_t index, CallScratch& scratch) {
  if (index >= list.size() || !is_node_of(*list[index], SyntaxKind::COMMAND)) return std::nullopt;
  const GreenNode& command = *list[index]->as_node();
  const auto signature = call_signature(command);
  if (!signature) return std::nullopt;
  ArgCursor cursor(list, index);
  cursor.push_children(command, false);
  Outcome outcome = Outcome::Matched;
  for (std::size_t i = 0; i < signature->size() && outcome == Outcome::Matched; ++i)
    outcome = match_shape(cursor, signature->shape_at(i), scratch);
  std::optional<std::size_t> last;
  if (outcome != Outcome::Absent) {
    cursor.finish();
    last = cursor.last_taken();
  }
  return last;
}

std::optional<std::size_t> call_extent(GreenList list, std::size_t index) {
  CallScratch scratch;
  return call_extent(list, index, scratch);
}

std::optional<std::size_t> call_extent(ElementList list, std::size_t index) {
  return with_green_elements(list, [&](GreenList greens) { return call_extent(greens, index); });
}

std::vector<const GreenElement*> green_elements(ElementList list) {
  std::vector<const GreenElement*> greens;
  greens.reserve(list.size());
  for (const tree::SyntaxElement& e : list) {
    if (e.is_token()) {
      greens.push_back(&e.token().green());
    } else {
      greens.push_back(&e.node().green());
    }
  }
  return greens;
}

} // namespace quorvel::semantic::expl3
