#pragma once

// Layouts of subtrees that several routines of one formatting call lay out (the branches of an
// expl3 conditional, which its one-line and its branch layout both hold; the arguments of an
// inline command, which the inline flow tries as pieces before it takes the command whole; the
// paragraphs of documentation prose, laid out once as a trial and once for real). Keeping them
// per node and per setting makes each such subtree cost one layout, however deeply they nest.

#include "layout/ir.hpp"
#include "tree/cursor.hpp"
#include "tree/text_size.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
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

struct LayoutKeyHash {
  std::size_t operator()(const LayoutKey& key) const { return key.hash; }
};

// The memo of one formatting call: shared by every copy of its context, used by one thread.
class LayoutMemo {
public:
  // The key of `node` laid out by `purpose` under `context`. The nesting depth and the trial
  // flag do not take part: neither changes a layout (past the depth limit a subtree is copied
  // as written, which no document written by hand reaches).
  static LayoutKey key(const tree::SyntaxNode& node, const FormatContext& context,
                       LayoutKey::Purpose purpose);

  const Ir* find(const LayoutKey& key) const;
  void store(const LayoutKey& key, Ir layout);

  // The pieces of an inline command (`inline_command_args`): known pieces, known to have
  // none, or not known yet (the outer optional).
  const std::optional<std::vector<Ir>>* find_pieces(const LayoutKey& key) const;
  void store_pieces(const LayoutKey& key, std::optional<std::vector<Ir>> pieces);

private:
  std::unordered_map<LayoutKey, Ir, LayoutKeyHash> layouts_;
  std::unordered_map<LayoutKey, std::optional<std::vector<Ir>>, LayoutKeyHash> pieces_;
};

} // namespace quorvel::formatter::core
