#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "semantic/expl3.hpp"
#include "tree/green.hpp"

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

class ArgCursor {
public:
  // Reading starts at the element after the command, which is the last taken index. The
  // queue reuses the storage it is given.
  ArgCursor(GreenList list, std::size_t command_index,
            std::vector<const tree::GreenElement*> queue_storage = {});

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
  // Hands the queue's storage back for reuse.
  std::vector<const tree::GreenElement*> release_queue();

private:
  GreenList list_;
  std::size_t position_;
  std::size_t last_taken_;
  bool absorb_ = true;
  std::optional<CursorItem> peek_;
  // The queue with its front at the back of the vector: children are pushed to the front far
  // more often than to the back.
  std::vector<const tree::GreenElement*> queue_;
};

// What one run of `argument_roles` carries from one call match to the next: the queue's
// storage and a range of list positions from which a parameter text is known to fail (it
// reaches a plain stop or a node it cannot take). Without it a long run of unfinished
// definitions would be scanned again for every call in it.
struct CallScratch {
  std::vector<const tree::GreenElement*> queue;
  std::size_t dead_start = 0;
  std::size_t dead_end = 0;
};

std::optional<std::size_t> call_extent(GreenList list, std::size_t index, CallScratch& scratch);

} // namespace quorvel::semantic::expl3
