#include "linter/conditional.hpp"

#include "linter/element_walk.hpp"
#include "parser/grammar/prescan.hpp"
#include "semantic/define/definition_kind.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>

namespace quorvel::linter::conditional {

namespace {

using syntax::SyntaxKind;

// Where a definition made by the command node ends: the node itself when it holds a group,
// else the command that follows it (the defined name with its body) when there is one.
std::uint32_t definition_end(const tree::SyntaxNode& command) {
  const std::uint32_t own_end = command.text_range().end();
  if (syntax::first_child_of_kind(command, SyntaxKind::GROUP)) return own_end;
  for (auto sibling = command.next_sibling_or_token(); sibling;
       sibling = sibling->next_sibling_or_token()) {
    const SyntaxKind kind = syntax::kind_of(*sibling);
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE ||
        kind == SyntaxKind::NEWLINE) {
      continue;
    }
    if (kind == SyntaxKind::COMMAND) return std::max(own_end, sibling->text_range().end());
    break;
  }
  return own_end;
}

// The name of the command's first control word without its backslashes, as the grammar names
// commands.
std::optional<std::string_view> command_name(const tree::GreenNode& command) {
  for (const tree::GreenElement* child : command.children()) {
    if (child->is_node() || syntax::from_raw(child->kind()) != SyntaxKind::CONTROL_WORD) continue;
    std::string_view text = child->as_token()->text();
    while (!text.empty() && text.front() == '\\')
      text.remove_prefix(1);
    return text;
  }
  return std::nullopt;
}

} // namespace

const BranchPath& ConditionalBranches::path_at(std::uint32_t offset) const {
  static const BranchPath kEmpty;
  auto after = std::upper_bound(points_.begin(), points_.end(), offset,
                                [](std::uint32_t o, const ChangePoint& p) { return o < p.offset; });
  if (after == points_.begin()) return kEmpty;
  return std::prev(after)->path;
}

bool ConditionalBranches::mutually_exclusive(std::uint32_t a, std::uint32_t b) const {
  const BranchPath& left = path_at(a);
  const BranchPath& right = path_at(b);
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    if (left[i].first != right[i].first) return false;
    if (left[i].second != right[i].second) return true;
  }
  return false;
}

ConditionalBranches branch_points(const tree::SyntaxNode& root) {
  std::vector<ChangePoint> points;
  BranchPath stack;
  std::uint32_t openers = 0;
  std::uint32_t skip_limit = 0;
  parser::grammar::ConditionalTracker tracker;

  // Every command in document order, read from the green tree: a cursor is made only for the
  // definition commands, whose extent needs their siblings.
  const auto visit = [&](const tree::GreenNode& green, std::uint32_t start,
                         const auto& make_cursor) {
    if (syntax::from_raw(green.kind()) != SyntaxKind::COMMAND) return;
    if (start < skip_limit) return;
    const std::optional<std::string_view> name = command_name(green);
    if (!name) return;
    if (semantic::define::is_definition_command(*name)) {
      skip_limit = std::max(skip_limit, definition_end(make_cursor()));
      return;
    }
    switch (parser::grammar::classify_conditional(tracker, *name)) {
    case parser::grammar::ConditionalRole::Opener:
      stack.emplace_back(openers++, 0);
      points.push_back({start, stack});
      break;
    case parser::grammar::ConditionalRole::Else:
    case parser::grammar::ConditionalRole::Or:
      if (!stack.empty()) {
        ++stack.back().second;
        points.push_back({start, stack});
      }
      break;
    case parser::grammar::ConditionalRole::Fi:
      if (!stack.empty()) {
        stack.pop_back();
        points.push_back({start, stack});
      }
      break;
    case parser::grammar::ConditionalRole::Other:
      break;
    }
  };
  visit(root.green(), root.offset(), [&] { return root; });
  ElementWalk walk(root);
  while (walk.next()) {
    if (!walk.green().is_node()) continue;
    visit(*walk.green().as_node(), walk.offset(), [&] { return walk.cursor().node(); });
  }
  return ConditionalBranches(std::move(points));
}

} // namespace quorvel::linter::conditional
