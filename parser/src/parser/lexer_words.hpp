#pragma once

#include "parser/lexer.hpp"

#include <array>
#include <cstdint>
#include <string_view>

// The control words that change what the lexer expects next or the lexer's own modes.
namespace quorvel::parser::lexer::words {

enum class Effect : std::uint8_t {
  None,
  AtLetterOn,      // \makeatletter
  AtLetterOff,     // \makeatother
  Expl3On,         // \ExplSyntaxOn and the expl3 file headers
  Expl3Off,        // \ExplSyntaxOff
  MakeShortVerb,   // adds the character of its argument
  DeleteShortVerb, // removes it
  DocumentClass,   // \documentclass, \LoadClass: the documentation classes add `|`
};

struct WordInfo {
  std::string_view text; // with the backslash
  LexContext context;    // the context after the word
  Effect effect;
};

namespace table {

using enum Effect;
inline constexpr LexContext kDelimiter = LexContext::AfterDelimiter;
inline constexpr LexContext kDefinition = LexContext::AfterDefinition;
inline constexpr LexContext kNumber = LexContext::NumberExpected;
inline constexpr LexContext kLiteral = LexContext::LiteralNext;
inline constexpr LexContext kNeutral = LexContext::Neutral;

inline constexpr WordInfo kWords[] = {
    {"\\left", kDelimiter, None},
    {"\\right", kDelimiter, None},
    {"\\def", kDefinition, None},
    {"\\let", kDefinition, None},
    {"\\edef", kDefinition, None},
    {"\\gdef", kDefinition, None},
    {"\\xdef", kDefinition, None},
    {"\\newcommand", kDefinition, None},
    {"\\renewcommand", kDefinition, None},
    {"\\providecommand", kDefinition, None},
    {"\\NewDocumentCommand", kDefinition, None},
    {"\\DeclareRobustCommand", kDefinition, None},
    {"\\RenewDocumentCommand", kDefinition, None},
    {"\\ProvideDocumentCommand", kDefinition, None},
    {"\\DeclareDocumentCommand", kDefinition, None},
    // tcolorbox's box declarators define a command, named in braces, as the above do.
    {"\\DeclareTCBox", kDefinition, None},
    {"\\DeclareTCBoxFit", kDefinition, None},
    {"\\DeclareTotalTCBox", kDefinition, None},
    {"\\DeclareTotalTCBoxFit", kDefinition, None},
    {"\\DeclareTotalTColorBox", kDefinition, None},
    {"\\NewTCBox", kDefinition, None},
    {"\\NewTCBoxFit", kDefinition, None},
    {"\\NewTotalTCBox", kDefinition, None},
    {"\\NewTotalTCBoxFit", kDefinition, None},
    {"\\NewTotalTColorBox", kDefinition, None},
    {"\\RenewTCBox", kDefinition, None},
    {"\\RenewTCBoxFit", kDefinition, None},
    {"\\RenewTotalTCBox", kDefinition, None},
    {"\\RenewTotalTCBoxFit", kDefinition, None},
    {"\\RenewTotalTColorBox", kDefinition, None},
    {"\\ProvideTCBox", kDefinition, None},
    {"\\ProvideTCBoxFit", kDefinition, None},
    {"\\ProvideTotalTCBox", kDefinition, None},
    {"\\ProvideTotalTCBoxFit", kDefinition, None},
    {"\\ProvideTotalTColorBox", kDefinition, None},
    {"\\ifnum", kNumber, None},
    {"\\ifodd", kNumber, None},
    {"\\ifdim", kNumber, None},
    {"\\the", kNumber, None},
    {"\\char", kNumber, None},
    {"\\lccode", kNumber, None},
    {"\\uccode", kNumber, None},
    {"\\sfcode", kNumber, None},
    {"\\number", kNumber, None},
    {"\\catcode", kNumber, None},
    {"\\delcode", kNumber, None},
    {"\\numexpr", kNumber, None},
    {"\\dimexpr", kNumber, None},
    {"\\mathcode", kNumber, None},
    {"\\romannumeral", kNumber, None},
    {"\\show", kLiteral, None},
    {"\\string", kLiteral, None},
    {"\\meaning", kLiteral, None},
    {"\\noexpand", kLiteral, None},
    {"\\expandafter", kLiteral, None},
    {"\\makeatletter", kNeutral, AtLetterOn},
    {"\\makeatother", kNeutral, AtLetterOff},
    {"\\ExplSyntaxOn", kNeutral, Expl3On},
    {"\\ProvidesExplPackage", kNeutral, Expl3On},
    {"\\ProvidesExplClass", kNeutral, Expl3On},
    {"\\ProvidesExplFile", kNeutral, Expl3On},
    {"\\ExplSyntaxOff", kNeutral, Expl3Off},
    {"\\MakeShortVerb", kNeutral, MakeShortVerb},
    {"\\DeleteShortVerb", kNeutral, DeleteShortVerb},
    {"\\DefineShortVerb", kNeutral, MakeShortVerb},
    {"\\UndefineShortVerb", kNeutral, DeleteShortVerb},
    {"\\lstMakeShortInline", kNeutral, MakeShortVerb},
    {"\\lstDeleteShortInline", kNeutral, DeleteShortVerb},
    {"\\documentclass", kNeutral, DocumentClass},
    {"\\LoadClass", kNeutral, DocumentClass},
};

inline constexpr std::size_t kMinLength = 4;  // \def
inline constexpr std::size_t kMaxLength = 23; // \ProvideDocumentCommand
// By the first letter: bit n is set when some special word of length n starts with it.
constexpr std::array<std::uint32_t, 128> make_first_length_masks() {
  std::array<std::uint32_t, 128> masks{};
  for (const WordInfo& w : kWords)
    masks[static_cast<unsigned char>(w.text[1])] |= 1u << w.text.size();
  return masks;
}
inline constexpr std::array<std::uint32_t, 128> kFirstLengthMasks = make_first_length_masks();

} // namespace table

// A quick test that rules out almost every ordinary control word.
inline bool may_be_special(std::string_view text) {
  if (text.size() < table::kMinLength || text.size() > table::kMaxLength) return false;
  const auto first = static_cast<unsigned char>(text[1]);
  return first < 128 && (table::kFirstLengthMasks[first] >> text.size() & 1) != 0;
}

// The entry of a control word (backslash included), or nullptr for an ordinary one.
const WordInfo* special_word(std::string_view text);

} // namespace quorvel::parser::lexer::words
