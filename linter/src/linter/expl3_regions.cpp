/*
 * Scans the control words of a document for expl3 switches and pairs them into byte ranges, which
 * in_regions then searches by offset. The scan keeps one open flag, so switches do not nest: a
 * second opening inside a region changes nothing, and a closing one with no region open is
 * ignored.
 */
#include "linter/expl3_regions.hpp"

#include "linter/element_walk.hpp"
#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace quorvel::linter {

namespace {

using syntax::SyntaxKind;

// 0 opens a region, 1 closes one, 2 anything else.
int switch_kind(std::string_view text) {
  if (text == "\\ExplSyntaxOn" || text == "\\ProvidesExplFile" || text == "\\ProvidesExplClass" ||
      text == "\\ProvidesExplPackage") {
    return 0;
  }
  return text == "\\ExplSyntaxOff" ? 1 : 2;
}

bool at_document_level(const tree::SyntaxToken& token) {
  const tree::SyntaxNode& parent = token.parent();
  if (syntax::kind_of_node(parent) != SyntaxKind::COMMAND) return true;
  // A switch inside a braced or optional argument, however deep, may never run where it stands, so
  // one such ancestor rules it out.
  for (std::optional<tree::SyntaxNode> up = parent.parent(); up; up = up->parent()) {
    const SyntaxKind kind = syntax::kind_of_node(*up);
    if (kind == SyntaxKind::GROUP || kind == SyntaxKind::OPTIONAL) return false;
  }
  std::optional<tree::SyntaxElement> before = parent.prev_sibling_or_token();
  // Blanks and comments do not separate a definition command from the name it defines, so the
  // search steps over them.
  while (before && before->is_token()) {
    const SyntaxKind kind = syntax::kind_of_token(before->token());
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE &&
        kind != SyntaxKind::COMMENT) {
      break;
    }
    before = before->prev_sibling_or_token();
  }
  if (!before || !before->is_node() ||
      syntax::kind_of_node(before->node()) != SyntaxKind::COMMAND) {
    return true;
  }
  const std::optional<tree::CompactString> name = syntax::Command::name(before->node());
  if (!name) return true;
  static constexpr std::array<std::string_view, 6> kDefiners = {"def",  "gdef", "edef",
                                                                "xdef", "let",  "futurelet"};
  return std::find(kDefiners.begin(), kDefiners.end(), name->view()) == kDefiners.end();
}

} // namespace

std::vector<tree::TextRange> expl3_regions(const tree::SyntaxNode& root) {
  std::vector<tree::TextRange> regions;
  bool is_open = false;
  tree::TextSize open = 0;
  ElementWalk walk(root);
  while (walk.next()) {
    const tree::GreenElement& green = walk.green();
    if (green.is_node()) continue;
    if (static_cast<SyntaxKind>(walk.raw_kind()) != SyntaxKind::CONTROL_WORD) continue;
    const int kind = switch_kind(green.as_token()->text());
    if (kind == 2) continue;
    // The cursor is made only after the text test on the green token, so ordinary control words
    // cost none.
    const tree::SyntaxElement element = walk.cursor();
    if (!at_document_level(element.token())) continue;
    if (kind == 0) {
      if (!is_open) open = element.token().offset();
      is_open = true;
    } else if (is_open) {
      // The range takes in the closing command: an opening at 0 and a closing command over 14..28
      // give 0..28, so offset 27 is inside and 28 is not.
      regions.push_back(tree::TextRange(open, element.token().text_range().end()));
      is_open = false;
    }
  }
  if (is_open) regions.push_back(tree::TextRange(open, root.text_range().end()));
  return regions;
}

bool in_regions(const std::vector<tree::TextRange>& regions, std::uint32_t offset) {
  // The ranges are disjoint and sorted, so their ends ascend too, and the first one that ends
  // after the offset is the only one that can hold it.
  const auto it = std::upper_bound(
      regions.begin(), regions.end(), offset,
      [](std::uint32_t value, const tree::TextRange& range) { return value < range.end(); });
  return it != regions.end() && it->start() <= offset;
}

} // namespace quorvel::linter
