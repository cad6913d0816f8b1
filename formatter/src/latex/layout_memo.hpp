#pragma once

// Layouts of subtrees that several routines of one formatting call lay out (the branches of an
// expl3 conditional, which its one-line and its branch layout both hold; the arguments of an
// inline command, which the inline flow tries as pieces before it takes the command whole; the
// paragraphs of documentation prose, laid out once as a trial and once for real). Keeping them
// per node and per setting makes each such subtree cost one layout, however deeply they nest.
//
// The second look-ups come while the same top-level element of the document is laid out, so
// the document's driver empties the memo after each one (`clear`): the memo then holds the
// layouts of one element at most, and each element's layout is freed once printed. (A later
// look-up that found nothing would only lay the node out again: a layout depends on its key
// alone.)

#include "latex/inline_piece.hpp"
#include "layout/ir.hpp"
#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::formatter::core {

struct FormatContext;

// What a memoised layout was made for: a node under the settings of the context that affect
// its layout, and the routine that made it.
struct LayoutKey {
  enum class Purpose : std::uint8_t { Node = 0, InlinePieces = 1, DocProse = 2 };

  const tree::GreenNode* green = nullptr;
  tree::TextSize offset = 0;
  // The context's flags and optional ranges, packed (`LayoutMemo::key`).
  std::uint64_t flags = 0;
  std::uint64_t absorbed_break = 0;
  std::uint64_t skip_doc_comment = 0;
  std::uint64_t skip_options = 0;
  Purpose purpose = Purpose::Node;
  // The hash of the fields above, computed once by `LayoutMemo::key`: a memoised layout is
  // looked up and then stored under the same key.
  std::size_t hash = 0;

  friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

// A table from keys to values with open addressing: one array of slots probed linearly from
// the key's hash, and the list of the slots in use, so that emptying it visits those alone
// and keeps the array for the next element. A slot whose key has no node is free.
template <class V>
class LayoutTable {
public:
  // The value stored under `key`; it stays valid until the next `store` or `clear`.
  const V* find(const LayoutKey& key) const;
  void store(const LayoutKey& key, V value);
  void clear();
  std::size_t size() const { return used_.size(); }

private:
  struct Slot {
    LayoutKey key;
    V value;
  };
  std::size_t home(const LayoutKey& key) const { return key.hash & (slots_.size() - 1); }
  void grow();

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> used_;
};

// The memo of one formatting call: shared by every copy of its context, used by one thread.
class LayoutMemo {
public:
  // The key of `node` laid out by `purpose` under `context`. The nesting depth and the trial
  // flag do not take part: neither changes a layout (past the depth limit a subtree is copied
  // as written, which no document written by hand reaches).
  static LayoutKey key(const tree::SyntaxNode& node, const FormatContext& context,
                       LayoutKey::Purpose purpose);

  // The layout stored under `key`, valid until the next `store` or `clear`.
  const Ir* find(const LayoutKey& key) const;
  void store(const LayoutKey& key, Ir layout);

  // The pieces of an inline command (`inline_command_args`): known pieces, known to have
  // none, or not known yet (the outer optional).
  const std::optional<std::vector<InlinePiece>>* find_pieces(const LayoutKey& key) const;
  void store_pieces(const LayoutKey& key, std::optional<std::vector<InlinePiece>> pieces);

  // Forgets every layout: no later look-up can find one of them.
  void clear();

  // How many nodes `format_node` has laid out so far in this call, memoised or not: what the
  // memo saves shows in this count.
  std::size_t layouts_made() const { return layouts_made_; }
  void count_layout() { ++layouts_made_; }

private:
  LayoutTable<Ir> layouts_;
  LayoutTable<std::optional<std::vector<InlinePiece>>> pieces_;
  std::size_t layouts_made_ = 0;
};

} // namespace quorvel::formatter::core
