/*
 * Works out the facts about a control word on its first use and stores them for later lookups.
 * Short words go into an open-addressing table that `get` probes before it calls `add_short`;
 * longer ones go into a hash map. Both hold pointers into the `infos_` deque, whose elements stay
 * put as it grows, so references handed out earlier survive.
 */
#include "parser/grammar/word_info.hpp"

#include "parser/grammar/grammar.hpp"

namespace quorvel::parser::grammar {
namespace {

bool is_primitive_definition(std::string_view word) {
  return word == "\\def" || word == "\\gdef" || word == "\\edef" || word == "\\xdef";
}

// The database is asked without the backslash; an unknown word gives an empty span.
std::span<const semantic::ArgSpec> builtin_arguments(std::string_view word) {
  if (word.empty() || word[0] != '\\') return {};
  const semantic::CommandSignature* signature =
      semantic::SignatureDb::builtin().command(word.substr(1));
  return signature ? signature->args.items() : std::span<const semantic::ArgSpec>();
}

// The argument classes of an expl3 call: a name that does not start with `:` and whose
// signature after the last `:` can be read.
std::optional<std::vector<semantic::expl3::ArgShape>> expl3_arguments(std::string_view word) {
  if (word.size() < 2 || word[0] != '\\' || word[1] == ':') return std::nullopt;
  return semantic::expl3::signature_args(word.substr(1));
}

WordInfo work_out(std::string_view word) {
  WordInfo info;
  info.signature = builtin_arguments(word);
  info.expl3_args = expl3_arguments(word);
  info.big_delimiter = is_big_delimiter(word);
  info.primitive_definition = is_primitive_definition(word);
  info.definition_command = is_definition_command(word);
  info.code_body_command = is_code_body_command(word);
  return info;
}

} // namespace

// Sizes are powers of two (256, 512, ...), so `& mask` wraps a probe around the table. Entries are
// inserted afresh because their place depends on the mask.
void WordInfoCache::grow() {
  std::vector<Slot> old(slots_.empty() ? 256 : slots_.size() * 2, Slot{{0, 0}, nullptr});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.info == nullptr) continue;
    std::size_t i = hash(s.words) & mask;
    while (slots_[i].info != nullptr)
      i = (i + 1) & mask;
    slots_[i] = s;
  }
}

// Expects that `get` has just missed, as it does not look for an equal entry.
const WordInfo& WordInfoCache::add_short(tree::CompactString::Words words, std::string_view text) {
  // Keeps the table at most half full, so that a probe is sure to meet an empty slot and end: the
  // 129th word turns 256 slots into 512. It must run before the mask is taken.
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const WordInfo* info = &infos_.emplace_back(work_out(text));
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash(words) & mask;
  while (slots_[i].info != nullptr)
    i = (i + 1) & mask;
  slots_[i] = Slot{words, info};
  ++used_;
  return *info;
}

const WordInfo& WordInfoCache::long_word(std::string_view text) {
  if (auto it = long_words_.find(text); it != long_words_.end()) return *it->second;
  const WordInfo* info = &infos_.emplace_back(work_out(text));
  // The key is a copy of the text, so the entry does not depend on the caller's view.
  long_words_.emplace(std::string(text), info);
  return *info;
}

} // namespace quorvel::parser::grammar
