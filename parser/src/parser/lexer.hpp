#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/parse_flags.hpp"
#include "parser/token.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Turns LaTeX text into a flat list of tokens whose texts concatenate to the input exactly; the
// tokens refer into the text, which must outlive them.
// The lexer never fails; it follows the category-code changes a source makes for itself,
// documented-source (.dtx) layout, short verbatim and verbatim commands and environments.
namespace quorvel::parser::lexer {

// What the previous tokens expect next.
enum class LexContext : std::uint8_t {
  AfterDelimiter = 0,  // after \left or \right
  AfterDefinition = 1, // after a definition command
  NumberExpected = 2,  // after a command that reads a number or character code
  LiteralNext = 3,     // after a command that takes the next token literally
  Neutral = 255,
};

struct SavedModes {
  bool at_letter;
  bool expl3;
};

// A token that switched or may have switched the lexer's modes, recorded when the caller asks
// for them (`LexerState::mode_log`): the token's range, how far the lexer read past it to decide
// (the argument of `\MakeShortVerb` or `\documentclass`, the rest of a macrocode line), and the
// modes in force after it.
struct ModeChange {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t reach = 0;
  bool at_letter = false;
  bool expl3 = false;
  bool in_code = false; // inside a .dtx macrocode block
  std::vector<char32_t> short_verb_chars;
};

// The state of one run; consumed by `run`.
struct LexerState {
  std::vector<Token> tokens;
  std::vector<char32_t> short_verb_chars;
  std::string_view text;
  const declarations::ParseDeclarations* declarations = nullptr;
  std::size_t pos = 0;
  std::size_t brace_depth = 0;
  std::size_t depth_counted = 0;
  bool dtx = false;
  std::optional<SavedModes> saved_modes; // set inside a macrocode block
  bool provides_expl = false;
  bool at_letter = false;
  bool expl3 = false;
  bool at_line_start = true;
  bool after_margin = false;
  LexContext context = LexContext::Neutral;
  // When set, every control word with an effect on the modes and every macrocode switch is
  // appended here.
  std::vector<ModeChange>* mode_log = nullptr;
  // A run stops at the first token boundary at or after this offset; a later run over the same
  // state goes on from there as if it had not stopped.
  std::size_t pause_at = std::numeric_limits<std::size_t>::max();
};

std::vector<Token> lex(std::string_view text, const declarations::ParseDeclarations& declarations,
                       ParseFlags flags);

// The tokens of `lex`, handed over a piece at a time so that only one piece's tokens are held:
// `take` receives the tokens of about `piece_bytes` bytes of the text at a time (the last piece
// may be shorter), in order; they are dropped when it returns.
void lex_in_pieces(std::string_view text, const declarations::ParseDeclarations& declarations,
                   ParseFlags flags, std::size_t piece_bytes,
                   const std::function<void(const std::vector<Token>&)>& take);

// The initial state for a fragment. Without `flags.dtx` nothing provides expl3 code, whatever
// `provides_expl` says.
LexerState init_state(std::string_view text, const declarations::ParseDeclarations& declarations,
                      ParseFlags flags, ExplProvision provides_expl);

std::vector<Token> run(LexerState state);

// The same run, leaving the tokens and the final state (modes, context, brace depth) in `state`.
void run_in_place(LexerState& state);

// True when the text contains `\ProvidesExpl`, or a line starts with `%<@@=` and has a `>`.
bool contains_provides_expl(std::string_view text);

// The ordinary token at the start of a non-empty text.
std::pair<syntax::SyntaxKind, std::size_t> classify(std::string_view rest, bool is_control_word,
                                                    std::size_t control_word_length, bool expl3);

LexContext next_context(LexContext context, syntax::SyntaxKind kind, std::string_view text);

bool is_definition_word(std::string_view control_word);
bool affects_lexer_state(std::string_view control_word);

} // namespace quorvel::parser::lexer
