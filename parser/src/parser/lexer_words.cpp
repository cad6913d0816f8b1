/*
 * Looks up control words in a hash table built at compile time and derives from the entry what the
 * lexer should expect next. next_context is a pure transition from the old context and the latest
 * token to the new context; the two predicates at the end query the same table.
 */
#include "parser/lexer_words.hpp"

#include <array>
#include <cstddef>

namespace quorvel::parser::lexer {

namespace words {

namespace {

constexpr std::size_t kSlots = 256; // a power of two, well above the entry count

// Reads the second byte, so the text needs at least two. For `\def` the sum is 28 + 3100 + 13362 +
// 1717 = 18207, which the mask reduces to slot 31.
constexpr std::size_t slot_of(std::string_view s) {
  const auto at = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(s[i]));
  };
  return (s.size() * 7 + at(1) * 31 + at(s.size() - 1) * 131 + at(s.size() / 2) * 17) &
         (kSlots - 1);
}

// Open addressing with linear probing; 0 marks an empty slot, else the entry index plus one.
constexpr std::array<std::uint8_t, kSlots> build_slots() {
  std::array<std::uint8_t, kSlots> slots{};
  for (std::size_t e = 0; e < std::size(table::kWords); ++e) {
    std::size_t s = slot_of(table::kWords[e].text);
    while (slots[s] != 0)
      s = (s + 1) & (kSlots - 1);
    // The index plus one must fit in a byte, which limits the table to 255 entries and so also
    // leaves an empty slot to end every probe.
    slots[s] = static_cast<std::uint8_t>(e + 1);
  }
  return slots;
}

constexpr std::array<std::uint8_t, kSlots> kSlotTable = build_slots();

} // namespace

const WordInfo* special_word(std::string_view text) {
  // The length test also protects slot_of from texts too short to index.
  if (text.size() < table::kMinLength || text.size() > table::kMaxLength) return nullptr;
  for (std::size_t s = slot_of(text);; s = (s + 1) & (kSlots - 1)) {
    const std::uint8_t e = kSlotTable[s];
    if (e == 0) return nullptr;
    if (table::kWords[e - 1].text == text) return &table::kWords[e - 1];
  }
}

} // namespace words

LexContext next_context(LexContext context, syntax::SyntaxKind kind, std::string_view text) {
  using syntax::SyntaxKind;
  if (kind == SyntaxKind::CONTROL_WORD) {
    // A control word discards the old context whatever it was: after `\def`, `\foo` gives Neutral,
    // while `\let` starts AfterDefinition again.
    const words::WordInfo* w = words::special_word(text);
    return w ? w->context : LexContext::Neutral;
  }
  const bool blank = kind == SyntaxKind::WHITESPACE;
  switch (context) {
  case LexContext::AfterDelimiter:
    return blank || kind == SyntaxKind::NEWLINE ? context : LexContext::Neutral;
  case LexContext::AfterDefinition:
    // An opening brace keeps the context so that the name in `\newcommand{\foo}` is still seen as
    // the one being defined.
    return blank || kind == SyntaxKind::NEWLINE || kind == SyntaxKind::L_BRACE
               ? context
               : LexContext::Neutral;
  case LexContext::NumberExpected:
  case LexContext::LiteralNext:
    return blank ? context : LexContext::Neutral;
  case LexContext::Neutral:
    break;
  }
  return LexContext::Neutral;
}

bool is_definition_word(std::string_view control_word) {
  const words::WordInfo* w = words::special_word(control_word);
  return w && w->context == LexContext::AfterDefinition;
}

// Words that only switch `@` or expl3 do not count here: `\makeatletter` gives false, `\def` true
// through its context.
bool affects_lexer_state(std::string_view control_word) {
  const words::WordInfo* w = words::special_word(control_word);
  if (!w) return false;
  return w->context != LexContext::Neutral || w->effect == words::Effect::MakeShortVerb ||
         w->effect == words::Effect::DeleteShortVerb || w->effect == words::Effect::DocumentClass;
}

} // namespace quorvel::parser::lexer
