#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "parser/grammar/parser.hpp"

// Matching the arguments of an expl3 function call by the letters of its signature.
namespace quorvel::parser::grammar::expl3 {

struct Expl3Element {
  enum class Kind : std::uint8_t { Single = 0, BraceGroup = 1, Run = 2 };
  Kind kind;
  TokenIndex start;
  TokenIndex end; // one past the last token; unused for Single
};

enum class MatchOutcome : std::uint8_t { Stop = 0, Fail = 1, Taken = 2 };

struct Expl3Cursor {
  std::vector<Expl3Element> elements;
  Parser& parser;
  TokenIndex position;
  TokenIndex limit;

  void push_run(TokenIndex index);
};

// The next token an argument can start with, and whether a full-line comment stood before it;
// or the decision (Stop or Fail) that ends the matching.
struct Significant {
  std::optional<TokenIndex> token;
  bool full_line_comment = false;
  MatchOutcome decision = MatchOutcome::Fail;
};
Significant next_significant(Expl3Cursor& cursor);

MatchOutcome match_braced(Expl3Cursor& cursor);
MatchOutcome match_single(Expl3Cursor& cursor);
MatchOutcome match_parameter_text(Expl3Cursor& cursor);

bool is_barrier_word(Parser& p, TokenIndex index);
bool is_barrier_symbol(Parser& p, TokenIndex index);
std::optional<TokenIndex> matching_brace(Parser& p, TokenIndex open);

} // namespace quorvel::parser::grammar::expl3
