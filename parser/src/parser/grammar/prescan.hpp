#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/token.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorvel::parser::grammar {

using TokenIndex = std::uint32_t;

struct ExplSwitch {
  TokenIndex index;
  bool on;
};

// A `.dtx` comment-margin line: from a DOC_MARGIN to the next NEWLINE (or the token count).
struct MarginLine {
  TokenIndex first;
  TokenIndex last;
};

// A set of token indices as one bit per token up to the largest: the grammar asks about the
// tokens it meets in order, so the bits it reads lie together, where a hash set's buckets and
// nodes would each be a miss of the cache in a large text.
class TokenIndexSet {
public:
  TokenIndexSet() = default;
  TokenIndexSet(std::initializer_list<TokenIndex> indices) {
    for (const TokenIndex i : indices)
      insert(i);
  }

  void insert(TokenIndex index) {
    const std::size_t word = index / 64;
    if (word >= words_.size()) words_.resize(word + 1, 0);
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    count_ += (words_[word] & bit) == 0 ? 1 : 0;
    words_[word] |= bit;
  }
  std::size_t count(TokenIndex index) const {
    const std::size_t word = index / 64;
    return word < words_.size() && (words_[word] >> (index % 64) & 1) != 0 ? 1 : 0;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }

  // The words reach the largest index inserted, whatever the order: equal sets are equal here.
  friend bool operator==(const TokenIndexSet&, const TokenIndexSet&) = default;

private:
  std::vector<std::uint64_t> words_;
  std::size_t count_ = 0;
};

// What the grammar learns about the whole token list before its descent.
struct Prescan {
  std::optional<TokenIndex> last_r_bracket;
  std::optional<TokenIndex> last_display_close; // `\]`
  std::optional<TokenIndex> last_inline_close;  // `\)`
  std::optional<TokenIndex> last_right;
  std::optional<TokenIndex> last_r_brace;
  std::optional<TokenIndex> last_fi;
  std::optional<TokenIndex> last_dollar;
  // The start offset of every kOffsetStride-th token, then the total length. Only errors ask
  // for offsets; a list of every token's offset would be a quarter of the tokens' size.
  static constexpr TokenIndex kOffsetStride = 32;
  std::vector<std::uint32_t> offset_marks;
  std::vector<ExplSwitch> expl_switches; // sorted by index
  std::vector<MarginLine> margin_lines;  // sorted by index
  TokenIndexSet conditional_openers;
  std::unordered_set<TokenIndex> def_parameter_dollars;
  std::unordered_map<TokenIndex, std::string> opening_shorthands;
  std::unordered_map<TokenIndex, std::string> closing_shorthands;
  std::unordered_map<TokenIndex, std::string> shorthand_ends;

  // The byte offset at which token `index` of `tokens` (the list scanned) starts; the total
  // length for an index at or past the end.
  std::uint32_t offset_of(const std::vector<Token>& tokens, TokenIndex index) const;
};

Prescan prescan(const std::vector<Token>& tokens,
                const declarations::ParseDeclarations& declarations);

enum class ConditionalRole : std::uint8_t { Else = 0, Or = 1, Fi = 2, Opener = 3, Other = 5 };

// State of the conditional classifier over one walk; both fields start at zero.
struct ConditionalTracker {
  bool in_csname = false;
  std::uint8_t skip = 0;
};

// The role of a control word (name without backslash) in TeX conditionals.
ConditionalRole classify_conditional(ConditionalTracker& tracker, std::string_view name);
// How many following control words an opener or definition takes as arguments.
std::optional<std::uint8_t> conditional_arity(std::string_view name);

// The environment name written in braces after the token at `index`, or nothing.
std::optional<std::string> braced_name(const std::vector<Token>& tokens, TokenIndex index);

} // namespace quorvel::parser::grammar
