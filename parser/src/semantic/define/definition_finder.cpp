/*
 * Steps through candidate text offsets and confirms each one against the green tree. next() hands
 * the offsets to descend_to, which keeps the path from the root in frames_, so a nearby site
 * reuses the ancestors it shares with the previous one. After a successful next(), the top frame
 * is the COMMAND, and node() builds cursors for that path only when asked.
 */
#include "semantic/define/definition_finder.hpp"

#include "semantic/define/command_walk.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/kind.hpp"

namespace quorvel::semantic::define {

namespace {

constexpr tree::RawKind kCommand = static_cast<tree::RawKind>(syntax::SyntaxKind::COMMAND);
constexpr tree::RawKind kControlWord = static_cast<tree::RawKind>(syntax::SyntaxKind::CONTROL_WORD);

} // namespace

DefinitionFinder::DefinitionFinder(tree::SyntaxNode root, std::string_view text)
    : DefinitionFinder(root, find_definition_sites(text, root.offset())) {}

DefinitionFinder::DefinitionFinder(tree::SyntaxNode root, DefinitionSites sites)
    : sites_(std::move(sites)) {
  // The frame has to read the root before the next line moves it away.
  frames_.push_back(Frame{&root.green(), root.offset(), 0});
  cursors_.push_back(std::move(root));
}

bool DefinitionFinder::next() {
  while (next_site_ < sites_.offsets.size()) {
    if (descend_to(sites_.offsets[next_site_++])) return true;
  }
  return false;
}

bool DefinitionFinder::descend_to(std::uint32_t offset) {
  // The start is compared first so that the unsigned subtraction cannot wrap; an element without
  // text contains no offset.
  auto contains = [offset](std::uint32_t start, const tree::GreenElement& e) {
    return start <= offset && offset - start < e.text_len();
  };
  // Climbs to the nearest ancestor around the offset but never drops the root frame; cursors_ may
  // be shorter than frames_, so it shrinks only when it would outgrow it.
  while (frames_.size() > 1 && !contains(frames_.back().start, *frames_.back().green)) {
    frames_.pop_back();
    if (cursors_.size() > frames_.size()) cursors_.pop_back();
  }
  if (!contains(frames_.back().start, *frames_.back().green)) return false;
  while (true) {
    const Frame& frame = frames_.back();
    if (frame.green->child_count() == 0) return false;
    const std::uint32_t index = frame.green->child_index_at(offset - frame.start);
    const tree::GreenElement* child = frame.green->child(index);
    const std::uint32_t start = frame.start + frame.green->child_offset(index);
    if (!contains(start, *child)) return false;
    if (child->is_node()) {
      frames_.push_back(Frame{child->as_node(), start, index});
      continue;
    }
    // An offset in the middle of a token, or a control word directly under another kind of node,
    // is no definition.
    if (start != offset || child->kind() != kControlWord || frame.green->kind() != kCommand) {
      return false;
    }
    // The COMMAND is named after its first control word.
    for (std::uint32_t i = 0; i < index; ++i) {
      const tree::GreenElement* before = frame.green->child(i);
      if (before->is_token() && before->kind() == kControlWord) return false;
    }
    const auto name = green_command_name(*frame.green);
    const auto kind = name ? definition_kind(*name) : std::nullopt;
    if (!kind) return false;
    kind_ = *kind;
    return true;
  }
}

const tree::SyntaxNode& DefinitionFinder::node() {
  return deepest_cursor(frames_, cursors_);
}

} // namespace quorvel::semantic::define
