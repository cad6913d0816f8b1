#pragma once

#include "parser/grammar/prescan.hpp"
#include "parser/token.hpp"
#include "semantic/expl3.hpp"
#include "semantic/signature.hpp"
#include "tree/word_hash.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the grammar needs to know about a control word before it parses a command: its built-in
// signature, its expl3 argument classes and its place in the name lists. A document uses a few
// hundred distinct control words many thousand times, so each is worked out once per parse and
// found again by its text.
namespace quorvel::parser::grammar {

struct WordInfo {
  std::span<const semantic::ArgSpec> signature;                     // built-in arguments
  std::optional<std::vector<semantic::expl3::ArgShape>> expl3_args; // of an expl3 name
  bool big_delimiter = false;
  bool primitive_definition = false; // `\def`, `\gdef`, `\edef`, `\xdef`
  bool definition_command = false;
  bool code_body_command = false;
};

class WordInfoCache {
public:
  WordInfoCache() = default;
  WordInfoCache(const WordInfoCache&) = delete;
  WordInfoCache& operator=(const WordInfoCache&) = delete;

  // The facts about the control word `token`. The reference stays valid for the parse.
  const WordInfo& get(const Token& token) {
    const std::string_view text = token.text();
    if (text.size() > tree::CompactString::kInlineCapacity) return long_word(text);
    const tree::CompactString::Words words = tree::CompactString::inline_words_of(text);
    const std::size_t mask = slots_.size() - 1;
    if (!slots_.empty()) {
      for (std::size_t i = hash(words) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.info == nullptr) break;
        if (slot.words == words) return *slot.info;
      }
    }
    return add_short(words, text);
  }

private:
  struct Slot {
    tree::CompactString::Words words;
    const WordInfo* info;
  };
  static std::uint64_t hash(tree::CompactString::Words w) { return tree::hash_words(w, 0); }
  const WordInfo& add_short(tree::CompactString::Words words, std::string_view text);
  const WordInfo& long_word(std::string_view text);
  void grow();

  std::deque<WordInfo> infos_; // stable addresses
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  // Words of more than 15 bytes (many expl3 names).
  std::unordered_map<std::string, const WordInfo*, tree::CompactStringHash, tree::CompactStringEq>
      long_words_;
};

} // namespace quorvel::parser::grammar
