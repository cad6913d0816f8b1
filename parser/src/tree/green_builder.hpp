#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "tree/green.hpp"

namespace quorvel::tree {

// Interns small tokens so that a tree holds one copy of each (kind, text) pair it uses
// again and again: white space, line breaks, braces and common words.
class TokenCache {
public:
  // `expected_distinct`: a hint for how many distinct tokens will be interned.
  explicit TokenCache(std::size_t expected_distinct = 128);
  TokenCache(const TokenCache&) = delete;
  TokenCache& operator=(const TokenCache&) = delete;
  ~TokenCache();

  // Texts longer than this are not interned: they are rarely repeated.
  static constexpr std::size_t kMaxInternedLength = 24;

  GreenTokenRef token(RawKind kind, std::string_view text);

private:
  struct Slot {
    std::uint64_t hash;
    const GreenToken* token;
  };
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Builds a green tree bottom-up from start-node, token and finish-node calls.
class GreenBuilder {
public:
  struct Checkpoint {
    std::size_t children;
  };

  GreenBuilder() = default;
  explicit GreenBuilder(std::size_t expected_tokens)
      : cache_(expected_tokens / 8 + 64) {
    children_.reserve(expected_tokens / 4 + 16);
  }

  void start_node(RawKind kind);
  void token(RawKind kind, std::string_view text);
  // Appends an element that was built elsewhere (for example a subtree being reused).
  void element(GreenElementRef element);
  void finish_node();

  // A position among the current node's children; start_node_at later wraps everything added
  // since then into a new node.
  Checkpoint checkpoint() const { return {children_.size()}; }
  void start_node_at(Checkpoint checkpoint, RawKind kind);

  // Ends the build. Exactly one node must stand at the top level and none may be open;
  // anything else is a broken invariant and aborts.
  GreenNodeRef finish();

private:
  struct Open {
    RawKind kind;
    std::size_t first_child;
  };
  std::vector<Open> parents_;
  std::vector<GreenElementRef> children_;
  TokenCache cache_;
};

} // namespace quorvel::tree
