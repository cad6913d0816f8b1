#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/edit.hpp"
#include "parser/event.hpp"
#include "parser/reparse/lexer_modes.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Incremental reparse: turns the parse of a text and a list of edits into the parse of the
// edited text, sharing every subtree the edits did not touch. Each edit is tried by ever wider
// strategies (one token, a verbatim span, a math container, a paragraph region); a strategy
// answers only when it can prove that a full parse of the new text gives the same tree and
// errors, and declines otherwise. A declined edit makes the whole call decline: the caller then
// parses in full.
namespace quorvel::parser::reparse {

// The strategies in order of width; a result carries the widest one any edit needed.
enum class ReparseStrategy : std::uint8_t {
  TokenLevel = 0,  // one comment, white-space or word token in place
  RelexLevel = 1,  // a verbatim token, proved by relexing its span
  MathLevel = 2,   // the innermost math container
  RegionLevel = 3, // a paragraph, or a run of paragraphs
};

// The previous parse, borrowed for one call.
struct ReparseInput {
  std::string_view text;
  std::span<const ParseError> errors;
  tree::GreenNodeRef green;
  const declarations::ParseDeclarations& declarations;
  bool at_letter = false;
  bool dtx = false;
  // The lexer modes of `text` (a previous result's `modes`); worked out from the text when
  // absent, which costs a lexer pass over it.
  std::shared_ptr<const LexerModes> modes;

  ReparseInput(std::string_view text, std::span<const ParseError> errors, tree::GreenNodeRef green,
               const declarations::ParseDeclarations& declarations, bool at_letter, bool dtx,
               std::shared_ptr<const LexerModes> modes = nullptr)
      : text(text), errors(errors), green(std::move(green)), declarations(declarations),
        at_letter(at_letter), dtx(dtx), modes(std::move(modes)) {}
};

// The state threaded from edit to edit: the text, errors and tree after the edits so far.
struct PreviousParse {
  std::string_view text;
  std::span<const ParseError> errors;
  const tree::GreenNode& green;
  const declarations::ParseDeclarations& declarations;
  bool at_letter = false;
  bool dtx = false;
  // Whether the text holds expl3 code (`lexer::contains_provides_expl`); false unless `dtx`.
  bool provides_expl = false;
  const LexerModes& modes;
};

struct ReparseOutput {
  std::vector<ParseError> errors;
  tree::GreenNodeRef green;
  ReparseStrategy strategy = ReparseStrategy::TokenLevel;
  // The lexer modes of the new text, to hand to the next call.
  std::shared_ptr<const LexerModes> modes;
};

// Replays the edits (each one's offsets refer to the text the edits before it produced) and
// returns the parse of the result, or nothing when any edit cannot be reparsed, an edit does not
// fit its text, or the replayed text differs from `expected_text`.
std::optional<ReparseOutput> apply_edits(const ReparseInput& input, std::span<const Edit> edits,
                                         std::string_view expected_text);

// One edit: the strategies in turn. `new_text` is the text after the edit.
std::optional<ReparseOutput> try_incremental(const PreviousParse& previous, const Edit& edit,
                                             std::string_view new_text);

// The result of a strategy, kept only when the new tree spans exactly `expected_length` bytes.
std::optional<ReparseOutput> finish(tree::GreenNodeRef green, std::vector<ParseError> errors,
                                    ReparseStrategy strategy, std::size_t expected_length);

} // namespace quorvel::parser::reparse
