#pragma once

#include "semantic/expl3.hpp"
#include "tree/green.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The argument cursor of one expl3 call match: it reads the children that the parser attached
// to the command (and to commands taken as arguments) before the elements that follow it.
namespace quorvel::semantic::expl3 {

enum class CursorStop : std::uint8_t {
  None,      // an element was found
  BlankLine, // a second line break: the call ends early
  Plain,     // the end of the list, a doc margin, a guard, or an element of the wrong kind
};

// An element met by the cursor, or the stop that ended the search.
struct CursorItem {
  const tree::GreenElement* element = nullptr;
  std::optional<std::size_t> index; // the list index; none for children of commands
  CursorStop stop = CursorStop::None;

  bool is_stop() const { return stop != CursorStop::None; }
  static CursorItem stopped(CursorStop why) { return {nullptr, std::nullopt, why}; }
};

// A stack of elements with room for a few inline: a call match queues a handful of children at
// most, and one allocation per match would cost more than the match.
class ElementStack {
public:
  ElementStack() = default;
  ElementStack(const ElementStack&) = delete;
  ElementStack& operator=(const ElementStack&) = delete;

  bool empty() const { return size_ == 0; }
  const tree::GreenElement* back() const { return data()[size_ - 1]; }
  void pop_back() { --size_; }
  void push_back(const tree::GreenElement* element);
  // Puts the elements under the ones already there, the first of them lowest.
  void push_bottom(std::span<const tree::GreenElement* const> elements);

private:
  static constexpr std::size_t kInline = 32;
  const tree::GreenElement* const* data() const {
    return heap_.empty() ? inline_.data() : heap_.data();
  }
  const tree::GreenElement** data() { return heap_.empty() ? inline_.data() : heap_.data(); }
  void reserve(std::size_t capacity);

  std::array<const tree::GreenElement*, kInline> inline_;
  std::vector<const tree::GreenElement*> heap_;
  std::size_t size_ = 0;
};

class ArgCursor {
public:
  // Reading starts at the element after the command, which is the last taken index.
  ArgCursor(GreenList list, std::size_t command_index);

  // The next element that is not white space, a tilde, a comment or a single line break,
  // from the queue first, then from the list.
  CursorItem next_significant();
  // The next element, which must be a GROUP node (anything else is consumed: a plain stop).
  CursorItem next_group();
  // Queues the children of a COMMAND node after its first control word or symbol.
  void push_children(const tree::GreenNode& node, bool front);
  // Empties the peek slot and the queue, then lets the call absorb the groups that follow it
  // when the absorb flag allows.
  void finish();

  // The peeked element, filling the empty slot from `next_significant` (a stop is not kept).
  CursorItem peek();
  // The peeked element or the next significant one, consumed; a list element becomes the last
  // taken index.
  CursorItem take();

  std::size_t last_taken() const { return last_taken_; }
  bool absorb() const { return absorb_; }
  void set_absorb(bool absorb) { absorb_ = absorb; }
  // The position of the next unread list element.
  std::size_t position() const { return position_; }
  // Whether the next search starts in the list: nothing peeked, nothing queued.
  bool reads_list() const { return !peek_ && queue_.empty(); }

private:
  GreenList list_;
  std::size_t position_;
  std::size_t last_taken_;
  bool absorb_ = true;
  std::optional<CursorItem> peek_;
  // The queue with its front on top of the stack: children are pushed to the front far more
  // often than to the back.
  ElementStack queue_;
};

// What one run of `argument_roles` carries from one call match to the next: a range of list
// positions from which a parameter text is known to fail (it reaches a plain stop or a node it
// cannot take). Without it a long run of unfinished definitions would be scanned again for
// every call in it.
struct CallScratch {
  std::size_t dead_start = 0;
  std::size_t dead_end = 0;
};

std::optional<std::size_t> call_extent(GreenList list, std::size_t index, CallScratch& scratch);

// Calls `f` with the green elements of the list, kept on the stack for short lists (most
// element lists are a handful of elements long).
template <class F>
auto with_green_elements(ElementList list, F&& f) {
  constexpr std::size_t kInline = 64;
  if (list.size() <= kInline) {
    std::array<const tree::GreenElement*, kInline> inline_elements;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const tree::SyntaxElement& e = list[i];
      inline_elements[i] = e.is_token() ? static_cast<const tree::GreenElement*>(&e.token().green())
                                        : &e.node().green();
    }
    return f(GreenList(inline_elements.data(), list.size()));
  }
  const auto elements = green_elements(list);
  return f(GreenList(elements));
}

} // namespace quorvel::semantic::expl3
