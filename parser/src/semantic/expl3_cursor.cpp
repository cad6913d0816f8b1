/*
 * Feeds the elements after an expl3 command to the matching in `call_extent`, one significant
 * element at a time, and tracks how far the call reaches. Elements come first from a queue of
 * children unpacked from command nodes, then from the surrounding list; only those from the list
 * carry an index, and taking one moves `last_taken_`. The caller queues the command's own
 * children, takes or peeks for each shape, and after a match calls `finish` before it reads
 * `last_taken_`, since leftovers and following groups can still extend the call.
 */
#include "semantic/expl3_cursor.hpp"

#include "syntax/latex/kind.hpp"

#include <algorithm>

namespace quorvel::semantic::expl3 {
namespace {

using syntax::SyntaxKind;
using tree::GreenElement;

SyntaxKind kind_of(const GreenElement& e) {
  return syntax::from_raw(e.kind());
}

// How an element left in the queue when the match ends bears on absorbing later groups: a
// command taken as an argument may still take them, a token taken as an argument may not.
enum class AbsorbEffect : std::uint8_t { Set, Keep, Clear };

AbsorbEffect absorb_effect(const GreenElement& e) {
  switch (kind_of(e)) {
  case SyntaxKind::COMMAND:
    return AbsorbEffect::Set;
  case SyntaxKind::GROUP:
  case SyntaxKind::OPTIONAL:
  case SyntaxKind::WHITESPACE:
  case SyntaxKind::NEWLINE:
  case SyntaxKind::TILDE:
  case SyntaxKind::COMMENT:
  case SyntaxKind::DOC_MARGIN:
  case SyntaxKind::GUARD:
    return AbsorbEffect::Keep;
  default:
    return AbsorbEffect::Clear;
  }
}

} // namespace

// The size of `heap_` is the capacity, while `size_` counts the elements; an empty `heap_` means
// they are still in `inline_`.
void ElementStack::reserve(std::size_t capacity) {
  const std::size_t current = heap_.empty() ? kInline : heap_.size();
  if (capacity <= current) return;
  if (heap_.empty()) {
    heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
  }
  heap_.resize(std::max(capacity, 2 * current));
}

void ElementStack::push_back(const GreenElement* element) {
  reserve(size_ + 1);
  data()[size_++] = element;
}

// Stored elements move up by `n`, so what was queued earlier still comes off first: with x queued,
// adding a, b stores b, a, x and pops x, a, b.
void ElementStack::push_bottom(std::span<const GreenElement* const> elements) {
  const std::size_t n = elements.size();
  reserve(size_ + n);
  const GreenElement** d = data();
  std::copy_backward(d, d + size_, d + size_ + n);
  // The first element is the last to come off the stack.
  std::reverse_copy(elements.begin(), elements.end(), d);
  size_ += n;
}

ArgCursor::ArgCursor(GreenList list, std::size_t command_index)
    : list_(list), position_(command_index + 1), last_taken_(command_index) {}

// The queue goes first because its elements stand before the unread list in the text. `line_break`
// lasts for one call but spans both sources, so a newline ending the queue and another starting
// the list make a blank line.
CursorItem ArgCursor::next_significant() {
  bool line_break = false;
  for (;;) {
    const GreenElement* element = nullptr;
    std::optional<std::size_t> index;
    const bool from_queue = !queue_.empty();
    if (from_queue) {
      element = queue_.back();
    } else if (position_ < list_.size()) {
      element = list_[position_];
      index = position_;
    } else {
      return CursorItem::stopped(CursorStop::Plain);
    }
    const auto consume = [&] {
      if (from_queue) {
        queue_.pop_back();
      } else {
        ++position_;
      }
    };
    if (element->is_node()) {
      consume();
      return {element, index, CursorStop::None};
    }
    switch (kind_of(*element)) {
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::TILDE:
    case SyntaxKind::COMMENT:
      consume();
      break;
    case SyntaxKind::NEWLINE:
      if (line_break) {
        // The second line break of a list stays unread; a queued one is used up.
        if (from_queue) consume();
        return CursorItem::stopped(CursorStop::BlankLine);
      }
      line_break = true;
      consume();
      break;
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      consume();
      return CursorItem::stopped(CursorStop::Plain);
    default:
      consume();
      return {element, index, CursorStop::None};
    }
  }
}

// A peeked element has already left the queue or list, but `last_taken_` moves only when `take`
// hands it out. Stops are not kept, so the next call reads on from there.
CursorItem ArgCursor::peek() {
  if (!peek_) {
    CursorItem item = next_significant();
    if (item.is_stop()) return item;
    peek_ = item;
  }
  return *peek_;
}

CursorItem ArgCursor::take() {
  CursorItem item;
  if (peek_) {
    item = *peek_;
    peek_.reset();
  } else {
    item = next_significant();
  }
  // A queued element has no index: it lies inside a list element that is already counted.
  if (!item.is_stop() && item.index) last_taken_ = *item.index;
  return item;
}

CursorItem ArgCursor::next_group() {
  CursorItem item = take();
  if (item.is_stop()) return item;
  if (kind_of(*item.element) == SyntaxKind::GROUP) return item;
  return CursorItem::stopped(CursorStop::Plain);
}

void ArgCursor::push_children(const tree::GreenNode& node, bool front) {
  const auto children = node.children();
  const auto head = std::find_if(children.begin(), children.end(), [](const GreenElement* c) {
    const SyntaxKind kind = kind_of(*c);
    return kind == SyntaxKind::CONTROL_WORD || kind == SyntaxKind::CONTROL_SYMBOL;
  });
  if (head == children.end()) return;
  const auto first = head + 1;
  if (front) {
    // The queue's front is the top of the stack: the first child must end up on top.
    for (auto it = children.end(); it != first;)
      queue_.push_back(*--it);
  } else {
    queue_.push_bottom({first, children.end()});
  }
}

void ArgCursor::finish() {
  const auto adjust = [this](const GreenElement& e) {
    switch (absorb_effect(e)) {
    case AbsorbEffect::Set:
      absorb_ = true;
      break;
    case AbsorbEffect::Clear:
      absorb_ = false;
      break;
    case AbsorbEffect::Keep:
      break;
    }
  };
  // The peeked element came before the rest of the queue, so it is judged first and the last Set
  // or Clear wins. One from the list is left to the loop below.
  if (peek_ && !peek_->index) adjust(*peek_->element);
  peek_.reset();
  while (!queue_.empty()) {
    adjust(*queue_.back());
    queue_.pop_back();
  }
  if (!absorb_) return;
  // Groups that follow the call, on its line or the next, are its arguments too.
  bool line_break = false;
  // Only a GROUP or OPTIONAL moves the end, so trailing trivia stay outside the call: from 2, with
  // whitespace at 3, a group at 4 and newlines at 5 and 6, the result is 4.
  for (std::size_t i = last_taken_ + 1; i < list_.size(); ++i) {
    switch (kind_of(*list_[i])) {
    case SyntaxKind::GROUP:
    case SyntaxKind::OPTIONAL:
      last_taken_ = i;
      line_break = false;
      break;
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::DOC_MARGIN:
    case SyntaxKind::GUARD:
      break;
    case SyntaxKind::COMMENT:
      line_break = false;
      break;
    case SyntaxKind::NEWLINE:
      if (line_break) return;
      line_break = true;
      break;
    default:
      return;
    }
  }
}

} // namespace quorvel::semantic::expl3
