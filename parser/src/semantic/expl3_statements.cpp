#include "semantic/expl3.hpp"
#include "semantic/expl3_cursor.hpp"
#include "syntax/latex/kind.hpp"

#include <algorithm>

// Grouping the elements of a block of expl3 code into statements, for the code layout.
namespace quorvel::semantic::expl3 {
namespace {

using syntax::SyntaxKind;
using tree::GreenElement;

SyntaxKind kind_of(const GreenElement& e) {
  return syntax::from_raw(e.kind());
}

bool is_token_of(const GreenElement& e, SyntaxKind kind) {
  return e.is_token() && kind_of(e) == kind;
}

void mark(std::span<Expl3Role> roles, std::size_t i, std::uint8_t flag) {
  if (i < roles.size()) roles[i].set(flag);
}

void mark_range(std::span<Expl3Role> roles, std::size_t first, std::size_t last,
                std::uint8_t flag) {
  for (std::size_t i = first; i <= last && i < roles.size(); ++i)
    roles[i].set(flag);
}

// Whether a command's children hold a line break followed by anything but white space or
// argument groups: the command then reaches into a new line, and the statement ends with it.
bool breaks_inside(const tree::GreenNode& command) {
  bool line_break = false;
  for (const GreenElement* child : command.children()) {
    const SyntaxKind kind = kind_of(*child);
    if (child->is_token()) {
      if (kind == SyntaxKind::NEWLINE) {
        line_break = true;
        continue;
      }
      if (kind == SyntaxKind::WHITESPACE) continue;
    } else if (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL) {
      line_break = false;
      continue;
    }
    if (line_break) return true;
  }
  return false;
}

// Whether only white space lies between the element at `i` and the next line break or the
// end of the list.
bool ends_line(GreenList list, std::size_t i) {
  for (std::size_t k = i + 1; k < list.size(); ++k) {
    if (is_token_of(*list[k], SyntaxKind::WHITESPACE)) continue;
    return is_token_of(*list[k], SyntaxKind::NEWLINE);
  }
  return true;
}

// The last element that a call statement ending at `v` takes as its tail: material after the
// call's arguments on the same line, up to and including a comment. Nothing without a tail.
std::optional<std::size_t> call_tail(GreenList list, std::size_t v) {
  std::optional<std::size_t> last;
  for (std::size_t k = v + 1; k < list.size(); ++k) {
    const GreenElement& e = *list[k];
    const SyntaxKind kind = kind_of(e);
    if (e.is_token()) {
      if (kind == SyntaxKind::WHITESPACE) continue;
      if (kind == SyntaxKind::NEWLINE || kind == SyntaxKind::DOC_MARGIN ||
          kind == SyntaxKind::GUARD) {
        break;
      }
      last = k;
      if (kind == SyntaxKind::COMMENT) break;
      continue;
    }
    if (kind == SyntaxKind::GROUP || is_call(e)) break;
    last = k;
  }
  return last;
}

} // namespace

std::size_t plain_statement_end(GreenList list, std::size_t start, std::span<Expl3Role> roles) {
  std::size_t last = start;
  const auto end_statement = [&](std::size_t at) {
    mark(roles, at, Expl3Role::BREAK_AFTER);
    mark_range(roles, start, at, Expl3Role::PLAIN_STATEMENT);
  };
  for (std::size_t i = start; i < list.size(); ++i) {
    const GreenElement& e = *list[i];
    const SyntaxKind kind = kind_of(e);
    if (e.is_token()) {
      if (kind == SyntaxKind::NEWLINE) {
        end_statement(last);
        return i;
      }
      if (kind != SyntaxKind::WHITESPACE) last = i;
      continue;
    }
    if (i > start && is_call(e)) mark(roles, i, Expl3Role::EMBEDDED_CALL);
    if (kind == SyntaxKind::COMMAND && breaks_inside(*e.as_node())) {
      end_statement(i);
      return i + 1;
    }
    last = i;
  }
  if (start < list.size()) end_statement(last);
  return list.size();
}

std::size_t plain_statement_end(ElementList list, std::size_t start, std::span<Expl3Role> roles) {
  return with_green_elements(
      list, [&](GreenList greens) { return plain_statement_end(greens, start, roles); });
}

std::vector<Expl3Role> argument_roles(GreenList list) {
  std::vector<Expl3Role> roles(list.size());
  CallScratch scratch;
  std::size_t g = 0;
  while (g < list.size()) {
    const GreenElement& e = *list[g];
    const SyntaxKind kind = kind_of(e);
    if (e.is_token()) {
      switch (kind) {
      case SyntaxKind::WHITESPACE:
      case SyntaxKind::NEWLINE:
        ++g;
        continue;
      case SyntaxKind::COMMENT:
      case SyntaxKind::DOC_MARGIN:
      case SyntaxKind::GUARD:
        if (ends_line(list, g)) roles[g].set(Expl3Role::BREAK_AFTER);
        ++g;
        continue;
      default:
        break;
      }
    } else if (kind == SyntaxKind::COMMAND) {
      if (const auto v = call_extent(list, g, scratch)) {
        std::size_t end = *v;
        if (const auto tail = call_tail(list, *v)) {
          mark_range(roles, g, *tail, Expl3Role::CALL_WITH_TAIL);
          end = *tail;
        }
        roles[end].set(Expl3Role::BREAK_AFTER);
        g = end + 1;
        continue;
      }
    }
    // Every path through a plain statement moves past its first element.
    g = std::max(plain_statement_end(list, g, roles), g + 1);
  }
  return roles;
}

std::vector<Expl3Role> argument_roles(ElementList list) {
  return with_green_elements(list, [](GreenList greens) { return argument_roles(greens); });
}

} // namespace quorvel::semantic::expl3
