#pragma once

#include "tree/compact_string.hpp"
#include "tree/green.hpp"
#include "tree/green_slab.hpp"
#include "tree/word_hash.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::tree {

// Interns small tokens so that a tree holds one copy of each (kind, text) pair it uses
// again and again: white space, line breaks, braces and common words.
//
// A token handed out carries one reference for the caller. For interned tokens these
// references are only counted in the cache while the build runs and added to the tokens in
// one step by `settle` (a parse hands out millions of them, each an atomic update otherwise).
// Until then the cache's own reference keeps each token alive; the caller settles before any
// of the references it was given can be dropped.
class TokenCache {
public:
  // `expected_distinct`: a hint for how many distinct tokens will be interned. New tokens are
  // made in `slabs` when given.
  explicit TokenCache(std::size_t expected_distinct = 128, GreenSlabs* slabs = nullptr);
  TokenCache(const TokenCache&) = delete;
  TokenCache& operator=(const TokenCache&) = delete;
  ~TokenCache();

  // Texts longer than this are not interned: they are rarely repeated.
  static constexpr std::size_t kMaxInternedLength = 24;

  const GreenToken* token(RawKind kind, std::string_view text) {
    if (text.size() == 1) return byte_token(kind, text);
    if (text.size() <= CompactString::kInlineCapacity) [[likely]]
      return short_token(kind, CompactString::inline_words_of(text), text);
    return long_token(kind, text);
  }
  // The same for a text held as a CompactString; short texts are looked up by their inline
  // representation, without hashing their bytes. Called for every token of a parse.
  const GreenToken* token(RawKind kind, const CompactString& text) {
    if (!text.is_inline()) return long_token(kind, text.view());
    if (text.size() == 1) return byte_token(kind, text.view());
    return short_token(kind, text.inline_words(), text);
  }
  const GreenToken* token(RawKind kind, const char* text) {
    return token(kind, std::string_view(text));
  }

  // Adds the references handed out so far to the tokens.
  void settle();

private:
  // Texts of up to CompactString::kInlineCapacity bytes, keyed by their inline words.
  struct ShortSlot {
    CompactString::Words words;
    const GreenToken* token;
    RawKind kind;
    std::uint32_t handed_out; // references not yet added to the token
  };
  // One-byte texts (delimiters, single spaces, line breaks: the commonest tokens of any text)
  // by their byte, without hashing. The token itself is held by its short slot.
  struct ByteSlot {
    const GreenToken* token;
    RawKind kind;
    std::uint32_t handed_out;
  };
  // Longer texts, keyed by a hash of their bytes.
  struct Slot {
    std::uint64_t hash;
    const GreenToken* token;
    std::uint32_t handed_out;
  };
  // A hash of an inline text and a kind.
  static std::uint64_t short_hash(RawKind kind, CompactString::Words w) {
    return hash_words(w, kind);
  }
  const GreenToken* short_token(RawKind kind, CompactString::Words words, std::string_view text) {
    const std::size_t mask = short_slots_.size() - 1;
    for (std::size_t i = short_hash(kind, words) & mask;; i = (i + 1) & mask) {
      ShortSlot& slot = short_slots_[i];
      if (slot.token == nullptr) return add_short(i, kind, words, text);
      if (slot.words == words && slot.kind == kind) {
        ++slot.handed_out;
        unsettled_ = true;
        return slot.token;
      }
    }
  }
  const GreenToken* byte_token(RawKind kind, std::string_view text) {
    ByteSlot& slot = byte_slots_[static_cast<unsigned char>(text[0])];
    if (slot.token != nullptr && slot.kind == kind) [[likely]] {
      ++slot.handed_out;
      unsettled_ = true;
      return slot.token;
    }
    return add_byte(slot, kind, text);
  }
  const GreenToken* add_byte(ByteSlot& slot, RawKind kind, std::string_view text);
  // Interns a new short token in the free slot `i`.
  const GreenToken* add_short(std::size_t i, RawKind kind, CompactString::Words words,
                              std::string_view text);
  const GreenToken* long_token(RawKind kind, std::string_view text);
  void grow_short();
  void grow();

  std::array<ByteSlot, 256> byte_slots_{};
  std::vector<ShortSlot> short_slots_;
  std::size_t short_used_ = 0;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  GreenSlabs* slabs_;
  bool unsettled_ = false; // references were handed out since the last `settle`
};

// Builds a green tree bottom-up from start-node, token and finish-node calls.
class GreenBuilder {
public:
  struct Checkpoint {
    std::size_t children;
  };

  GreenBuilder() : cache_(128, nullptr) {}
  // A builder for a tree of about `expected_tokens` tokens; a large one keeps its elements in
  // slabs (see GreenSlabs).
  explicit GreenBuilder(std::size_t expected_tokens);
  GreenBuilder(const GreenBuilder&) = delete;
  GreenBuilder& operator=(const GreenBuilder&) = delete;
  ~GreenBuilder();

  // Called for every node of a parse: inline, with the growth of the list kept off the path.
  void start_node(RawKind kind) {
    if (parents_.size() != parents_.capacity()) [[likely]] {
      parents_.push_back({kind, children_.size()});
    } else {
      start_node_growing(kind);
    }
  }
  void token(RawKind kind, std::string_view text) { add_child(cache_.token(kind, text)); }
  void token(RawKind kind, const CompactString& text) { add_child(cache_.token(kind, text)); }
  void token(RawKind kind, const char* text) { token(kind, std::string_view(text)); }
  // Appends a token without interning it: for texts that seldom repeat (the words of prose),
  // where the lookup would cost more than the sharing saves.
  void unshared_token(RawKind kind, std::string_view text) {
    add_child(GreenToken::create(kind, text, slabs_.get()).leak());
  }
  // Appends an element that was built elsewhere (for example a subtree being reused).
  void element(GreenElementRef element);
  void finish_node();

  // A position among the current node's children; start_node_at later wraps everything added
  // since then into a new node.
  Checkpoint checkpoint() const { return {children_.size()}; }
  void start_node_at(Checkpoint checkpoint, RawKind kind);

  // Ends the build. Exactly one node must stand at the top level and none may be open;
  // anything else is a broken invariant (`base::internal_error`).
  GreenNodeRef finish();

private:
  struct Open {
    RawKind kind;
    std::size_t first_child;
  };
  // Appends a child; the growth of the list is kept off this path, which runs for every
  // element of the tree.
  void add_child(const GreenElement* child) {
    if (children_.size() != children_.capacity()) [[likely]] {
      children_.push_back(child);
    } else {
      add_child_growing(child);
    }
  }
  [[gnu::noinline]] void add_child_growing(const GreenElement* child);
  [[gnu::noinline]] void start_node_growing(RawKind kind);
  // Declared before the cache: the slabs outlive the interned tokens' last use by the builder.
  std::unique_ptr<GreenSlabs> slabs_;
  std::vector<Open> parents_;
  // The children of the open nodes, each holding one reference (plain pointers: they move
  // into a node by the thousand, and references would be cleared one by one).
  std::vector<const GreenElement*> children_;
  TokenCache cache_;
};

} // namespace quorvel::tree
