#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/event.hpp"
#include "parser/grammar/parser.hpp"
#include "parser/token.hpp"
#include "semantic/signature.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The recursive-descent grammar of LaTeX: tokens in, a properly nested event list and the
// parse errors out. It never fails and never drops a token.
namespace quorvel::parser::grammar {

struct GrammarOutput {
  std::vector<Event> events;
  std::vector<TokenSlice> slices;
  std::vector<ParseError> errors;
};

GrammarOutput parse(const std::vector<Token>& tokens,
                    const declarations::ParseDeclarations& declarations);

// ---- shared tests ----------------------------------------------------------------------------
bool has_name_group(const Parser& p, TokenIndex index);
bool at_begin(Parser& p);
bool at_end(Parser& p);
bool is_end_at(const Parser& p, TokenIndex index);
bool is_expl3_position(const Parser& p, TokenIndex index);
bool inside_margin_line(const Parser& p, TokenIndex index);
bool end_inside_margin(const Parser& p, TokenIndex index);

// ---- content loop, paragraphs, items, groups ---------------------------------------------------
enum class ContentMode : std::uint8_t { Root = 0, Body = 1, Region = 2 };

void content(Parser& p, ContentMode mode);
bool content_ends(Parser& p, ContentMode mode);
void content_item(Parser& p);
// Whether `content_item` takes a token of this kind alone, as it stands.
constexpr bool is_plain_item_kind(syntax::SyntaxKind kind) {
  switch (kind) {
  case syntax::SyntaxKind::CONTROL_WORD:
  case syntax::SyntaxKind::CONTROL_SYMBOL:
  case syntax::SyntaxKind::L_BRACE:
  case syntax::SyntaxKind::R_BRACE:
  case syntax::SyntaxKind::DOLLAR:
    return false;
  default:
    return true;
  }
}
void group(Parser& p, bool math);
bool is_block_item(Parser& p, TokenIndex index);
bool is_plain_end(const Parser& p, TokenIndex index);
bool at_shorthand_close(const Parser& p, TokenIndex index);

// ---- commands and arguments --------------------------------------------------------------------
enum class ArgumentsMode : std::uint8_t { Plain = 0, MathBegin = 1, BigDelimiter = 2 };

// How far after a `\def`-like primitive's name the grammar looks for the body's `{` (in tokens);
// the tokens in between are its parameter text. Real parameter texts are a few tokens long.
inline constexpr TokenIndex kDefParameterScan = 256;

void command(Parser& p);
void arguments(Parser& p, ArgumentsMode mode, std::span<const semantic::ArgSpec> signature);
void optional(Parser& p, bool math, bool no_blank_line_stop);
bool is_big_delimiter(std::string_view control_word);
bool is_definition_command(std::string_view control_word);
bool is_code_body_command(std::string_view control_word);

// ---- environments ------------------------------------------------------------------------------
void environment(Parser& p);
std::optional<std::string> environment_name(Parser& p);
void verbatim_body(Parser& p, std::string_view name);
void stray_end(Parser& p);
void shorthand_environment(Parser& p, std::string name, TokenIndex closer);
bool begin_cut_by_group(Parser& p, TokenIndex index);
std::optional<TokenIndex> match_shorthand(Parser& p, TokenIndex index);

// ---- math
// ----------------------------------------------------------------------------------------
void delimited_math(Parser& p, syntax::SyntaxKind kind, std::string_view opener,
                    std::string_view closer);
void dollar_math(Parser& p);
bool find_closer(Parser& p, TokenIndex opener, std::string_view closer);
bool dollar_closer_exists(Parser& p);
void math_body_item(Parser& p);
void math_item(Parser& p);
void math_atom(Parser& p);
void scripts(Parser& p, std::size_t marker);
void word_fragment(Parser& p, TokenIndex token, std::uint32_t start, std::uint32_t end);
void left_right(Parser& p);
void delimiter(Parser& p, std::string_view name);
void line_break(Parser& p);

// ---- conditionals -------------------------------------------------------------------------------
enum class BranchWord : std::uint8_t { Else = 0, Or = 1, Fi = 2, None = 255 };

void conditional(Parser& p, TokenIndex fi);
std::optional<TokenIndex> match_fi(Parser& p);
BranchWord branch_word(const Parser& p, TokenIndex index);

} // namespace quorvel::parser::grammar

namespace quorvel::parser::grammar::trivia {

struct LeadingComments {
  TokenIndex first_comment;
  TokenIndex control_word;
  syntax::SyntaxKind node_kind; // COMMAND, or ENVIRONMENT for `\begin`
};

// A run of whole-line comments at `index` that belongs to the command or environment after it.
std::optional<LeadingComments> leading_comment_run(const Parser& p, TokenIndex index);

} // namespace quorvel::parser::grammar::trivia
