#include "declarations/two_pass.hpp"

#include "declarations/scan.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/lexer.hpp"

#include <utility>
#include <vector>

namespace quorvel::declarations {

namespace {

parser::ParseOutput parse_tokens(const std::vector<parser::Token>& tokens,
                                 const ParseDeclarations& declarations) {
  parser::grammar::GrammarOutput grammar = parser::grammar::parse(tokens, declarations);
  tree::GreenNodeRef root = parser::tree_builder::build(tokens, grammar.events);
  return parser::ParseOutput{std::move(grammar.errors), std::move(root)};
}

// Whether the sets that the grammar reads are the same: the grammar asks only about
// environments (verbatim, math, statement and block bodies) and delimiter commands, never about
// verbatim commands, which only the lexer reads.
bool same_for_grammar(const ParseDeclarations& a, const ParseDeclarations& b) {
  return a.verbatim_environments == b.verbatim_environments &&
         a.begin_delimiters == b.begin_delimiters && a.end_delimiters == b.end_delimiters &&
         a.environments == b.environments;
}

// Whether the sets that the lexer reads are the same: it asks about verbatim commands and
// environments and the declared environments, never about delimiter commands.
bool same_for_lexer(const ParseDeclarations& a, const ParseDeclarations& b) {
  return a.verbatim_commands == b.verbatim_commands &&
         a.verbatim_environments == b.verbatim_environments &&
         a.redefined_verbatim_commands == b.redefined_verbatim_commands &&
         a.environments == b.environments;
}

} // namespace

TwoPassParse two_pass_parse(std::string_view text, const ResolvedDeclarations& resolved,
                            bool at_letter, bool dtx) {
  ParseDeclarations first;
  first.extend_from(resolved);
  const std::vector<parser::Token> tokens = parser::lexer::lex(text, first, at_letter, dtx);
  parser::ParseOutput output = parse_tokens(tokens, first);

  ParseDeclarations local = scan_parse_declarations(output.syntax(), text);
  local.extend_from(resolved);
  // The sets decide, not the text: a document that only repeats what the configuration
  // declares is parsed once.
  if (local == first) return TwoPassParse{std::move(output), std::move(local), false, false};

  // A parse is the grammar's run over the lexer's tokens. When only the grammar's sets changed,
  // the lexer would give the same tokens again.
  if (same_for_lexer(first, local)) {
    return TwoPassParse{parse_tokens(tokens, local), std::move(local), true, false};
  }
  // Many packages define commands that read verbatim text without ever using them on text
  // that the lexer would read differently: when the new tokens are the old ones and the
  // grammar's sets are unchanged, the second parse's tree is the first one, and the grammar
  // need not run again.
  const std::vector<parser::Token> relexed = parser::lexer::lex(text, local, at_letter, dtx);
  if (relexed == tokens && same_for_grammar(first, local)) {
    return TwoPassParse{std::move(output), std::move(local), true, true};
  }
  return TwoPassParse{parse_tokens(relexed, local), std::move(local), true, false};
}

} // namespace quorvel::declarations
