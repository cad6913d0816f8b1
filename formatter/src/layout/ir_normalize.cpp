// The normalisation pass: marks every group without `custom_fit` whose content holds a forced
// break with `should_break`, rebuilding only the paths that change.

#include "layout/ir.hpp"
#include "layout/ir_node.hpp"

#include <unordered_map>

namespace quorvel::formatter {

namespace {

// What a finished subtree tells its parent: whether it counts as holding a forced break, and the
// node to put in its place. Without a replacement the old node stays.
struct Outcome {
  bool forced = false;
  std::optional<Ir> replacement;
};

// One node whose children are being normalised.
struct Frame {
  Frame(const Ir* n, std::span<const Ir> c) : node(n), children(c) {}
  const Ir* node;
  std::span<const Ir> children;
  std::size_t next = 0;
  bool any_forced = false;
  bool first_forced = false;
  bool changed = false;
  std::vector<Ir> rebuilt; // filled from the first changed child on
};

// Takes the children's outcomes strictly in order, because `next` gives the position. With
// children a, b, c and only b replaced, a copies nothing, b copies a and adds its replacement, and
// c is then copied by the last branch.
void absorb(Frame& frame, const Outcome& outcome) {
  const std::size_t i = frame.next++;
  frame.any_forced = frame.any_forced || outcome.forced;
  if (i == 0) frame.first_forced = outcome.forced;
  if (outcome.replacement) {
    if (!frame.changed) {
      frame.changed = true;
      frame.rebuilt.reserve(frame.children.size());
      frame.rebuilt.assign(frame.children.begin(), frame.children.begin() + i);
    }
    frame.rebuilt.push_back(*outcome.replacement);
  } else if (frame.changed) {
    frame.rebuilt.push_back(frame.children[i]);
  }
}

// Needs the outcomes of all children. It may move items out of `rebuilt`, so afterwards the frame
// is fit only for `release`.
Outcome finish(Frame& frame) {
  const Ir& node = *frame.node;
  Outcome out;
  switch (node.tag()) {
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
    out.forced = frame.any_forced;
    if (frame.changed) out.replacement = detail::make_list(node.tag(), frame.rebuilt);
    return out;
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    // Only the first candidate decides, though the others are normalised too.
    out.forced = frame.first_forced;
    if (frame.changed) out.replacement = detail::make_list(node.tag(), frame.rebuilt);
    return out;
  case Ir::OptimalFill: {
    out.forced = frame.any_forced;
    if (frame.changed) {
      const auto& payload = detail::optimal_fill_node(node);
      out.replacement =
          detail::make_optimal_fill(payload.target, std::move(frame.rebuilt), payload.gap_flags);
    }
    return out;
  }
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
    out.forced = frame.first_forced;
    if (frame.changed)
      out.replacement = detail::make_one_child(node.tag(), detail::one_child(node).amount,
                                               std::move(frame.rebuilt[0]));
    return out;
  case Ir::LinePrefixed:
    out.forced = frame.first_forced;
    if (frame.changed)
      out.replacement =
          detail::make_prefixed(detail::prefixed_node(node).prefixes, std::move(frame.rebuilt[0]));
    return out;
  case Ir::IfFits:
  case Ir::IfBreak:
    // An `IfBreak` reports no forced break, whichever alternative holds one.
    out.forced = node.tag() == Ir::IfFits && frame.first_forced;
    if (frame.changed)
      out.replacement =
          detail::make_pair(node.tag(), std::move(frame.rebuilt[0]), std::move(frame.rebuilt[1]));
    return out;
  case Ir::Group: {
    const auto& group = detail::group_node(node);
    const bool child_forced = frame.first_forced;
    out.forced = child_forced || group.should_break;
    // A plain group over a forced child turns `should_break` on and is rebuilt even when that
    // child stayed the same, reusing `group.child`. With `custom_fit` the flag is kept, yet the
    // forced break is still reported upward through `out.forced`.
    const bool should_break =
        group.custom_fit ? group.should_break : (group.should_break || child_forced);
    if (frame.changed || should_break != group.should_break) {
      out.replacement = detail::make_group(
          frame.changed ? std::move(frame.rebuilt[0]) : group.child, should_break, group.custom_fit,
          group.child_will_break, group.fit_mode);
    }
    return out;
  }
  default:
    out.forced = detail::forced_of(node);
    return out;
  }
}

// Runs the pass with an explicit stack. Payloads held more than once are normalised once per
// pass, so shared subtrees stay shared and repeated alternatives cost nothing extra.
class Normalizer {
public:
  // Works depth-first, children before parents: a child that needs work gets its own frame, and
  // its outcome is absorbed by the frame below once it finishes.
  Outcome run(const Ir& root) {
    if (!detail::needs_normalize_of(root)) return Outcome{detail::forced_of(root), std::nullopt};
    if (const Outcome* memo = lookup(root)) return *memo;
    std::vector<Frame> stack;
    stack.push_back(frame_for(root));
    while (true) {
      Frame& top = stack.back();
      if (top.next < top.children.size()) {
        const Ir& child = top.children[top.next];
        if (!detail::needs_normalize_of(child)) {
          absorb(top, Outcome{detail::forced_of(child), std::nullopt});
        } else if (const Outcome* memo = lookup(child)) {
          absorb(top, *memo);
        } else {
          // `push_back` may move the frames, so `top` must not be used after it; the loop fetches
          // it again.
          stack.push_back(frame_for(child));
        }
        continue;
      }
      Outcome done = finish(top);
      remember(*top.node, done);
      // Must come after `finish`, which reads the list, and before the pop, which destroys it.
      release(top);
      stack.pop_back();
      if (stack.empty()) return done;
      absorb(stack.back(), done);
    }
  }

private:
  // A frame whose list of rebuilt children is an emptied one of a finished frame: most nodes on
  // a changed path are rebuilt, and a list of their own would cost each an allocation.
  Frame frame_for(const Ir& node) {
    Frame frame{&node, detail::children_of(node)};
    if (!spare_.empty()) {
      frame.rebuilt = std::move(spare_.back());
      spare_.pop_back();
    }
    return frame;
  }
  void release(Frame& frame) {
    // Clearing drops the items but keeps the capacity for the next frame.
    frame.rebuilt.clear();
    if (frame.rebuilt.capacity() != 0) spare_.push_back(std::move(frame.rebuilt));
  }

  const Outcome* lookup(const Ir& node) const {
    if (memo_.empty()) return nullptr;
    const auto it = memo_.find(IrAccess::node(node));
    return it == memo_.end() ? nullptr : &it->second;
  }

  void remember(const Ir& node, const Outcome& outcome) {
    detail::IrNode* payload = IrAccess::node(node);
    // A payload with one holder can be reached again only through a shared ancestor, whose own
    // entry answers first. The node comes from a frame, so it is a compound one and has a payload.
    if (payload->refs > 1) memo_.emplace(payload, outcome);
  }

  std::unordered_map<const detail::IrNode*, Outcome> memo_;
  std::vector<std::vector<Ir>> spare_;
};

} // namespace

NormalizeResult Ir::normalize(const Ir& node) {
  Normalizer normalizer;
  Outcome outcome = normalizer.run(node);
  return NormalizeResult{outcome.forced, std::move(outcome.replacement)};
}

NormalizeChildrenResult Ir::normalize_children(std::span<const Ir> items) {
  // One normalizer serves the whole list, so a subtree shared between items is normalised once.
  Normalizer normalizer;
  // Collects the items as if they were children of a node. There is none, so `finish`, which
  // dereferences it, must not run on this frame. An empty span leaves both flags false and gives
  // no replacement.
  Frame list{nullptr, items};
  for (const Ir& item : items)
    absorb(list, normalizer.run(item));
  NormalizeChildrenResult result;
  result.any_forced = list.any_forced;
  result.first_forced = list.first_forced;
  if (list.changed) result.replacement = std::move(list.rebuilt);
  return result;
}

} // namespace quorvel::formatter
