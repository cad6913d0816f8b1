#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/edit.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel::parser::reparse {

// Where the modes of the lexer of a whole text (`@` a letter, expl3 syntax, short-verbatim
// characters, .dtx code blocks) and the grammar's expl3 syntax differ from those a lexer starts a
// text with. A piece of the text may be relexed on its own only where they do not: the strategies
// relex pieces with a fresh lexer, which knows nothing of a `\makeatletter` or `\MakeShortVerb`
// before them.
class LexerModes {
public:
  // Lexes the whole text once to find every place that changes the modes.
  static LexerModes compute(std::string_view text,
                            const declarations::ParseDeclarations& declarations, bool at_letter,
                            bool dtx);

  // True when the modes at `from` are those of a fresh lexer and no mode change lies in, or
  // reads any byte of, [from, to].
  bool fresh_over(std::size_t from, std::size_t to) const;
  // The modes of the text after an edit inside a range that `fresh_over` cleared: the changes
  // after it move by the edit's length change.
  LexerModes after_edit(const Edit& edit) const;
  // Whether the text holds expl3 code (`lexer::contains_provides_expl`); false unless .dtx.
  bool provides_expl() const { return provides_expl_; }
  std::size_t change_count() const { return changes_.size(); }

private:
  struct Change {
    std::size_t start = 0; // the token that makes the change
    std::size_t reach = 0; // one past the last byte read to decide it
    bool fresh_after = false;
  };
  void index_reaches();

  std::vector<Change> changes_;        // by start
  std::vector<std::size_t> max_reach_; // the largest reach among the changes up to each one
  bool provides_expl_ = false;
};

} // namespace quorvel::parser::reparse
