#pragma once

#include "parser/lexer.hpp"
#include "parser/lexer_cache.hpp"
#include "parser/lexer_tables.hpp"
#include "parser/lexer_verbatim_index.hpp"
#include "parser/lexer_words.hpp"
#include "tree/text_size.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

// One run of the lexer over a LexerState. The rules live in lexer.cpp (the loop and the
// ordinary tokens), lexer_doc.cpp (documented sources) and lexer_verbatim.cpp (verbatim
// environments and commands).
namespace quorvel::parser::lexer::detail {

using syntax::SyntaxKind;

class Runner {
public:
  explicit Runner(LexerState& state);
  void run();

private:
  // The rules, each trying to apply at `pos`; true when it appended tokens and moved on.
  bool macrocode_line();                                        // rule 1
  bool guard();                                                 // rule 2
  bool margin();                                                // rule 3
  bool verbatim_environment();                                  // rule 4
  bool verbatim_argument_environment();                         // rule 5
  bool verbatim_command(std::size_t letters);                   // rule 6
  bool short_verb();                                            // rule 7
  bool character_constant();                                    // rule 8
  bool caret_comment();                                         // rule 9
  [[gnu::always_inline]] inline void ordinary(unsigned char c); // rule 10, at any byte but `\`
  [[gnu::always_inline]] inline void backslash_token(std::size_t letters); // rule 10 at `\`

  // A cheap first test for rule 6, which almost every control word fails. `\verb` is left to
  // the ordinary tokens.
  bool may_be_verbatim_command(std::size_t letters) const {
    const std::string_view name(text_.data() + state_.pos + 1, letters);
    if (name == "verb") return false;
    return declared_verbatim_.may_hold(name) || builtin_commands_.find(name) != nullptr;
  }

  // Rule 10's parts.
  // Whether the line that starts at `start` holds nothing but blanks (after a documented
  // source's margin) up to its line break: an empty line, whose line break ends a blank line.
  bool empty_line_at(std::size_t start) const;
  std::size_t word_length(std::size_t pos) const;
  void apply_effect(words::Effect effect, std::size_t after);
  void change_modes(words::Effect effect, std::size_t after);
  // How far the lexer reads past an effect word to decide its effect.
  std::size_t effect_reach(words::Effect effect, std::size_t after);
  // Appends the modes now in force to `LexerState::mode_log`.
  void log_mode_change(std::size_t start, std::size_t end, std::size_t reach);
  void add_short_verb_char(char32_t c);

  // Rules 4 and 5: the head `\begin{name}`, with the name ending at `close`.
  void emit_begin_head(std::size_t close);
  // The end of `\begin{name` (the position of `}`), or npos.
  std::size_t begin_name_end() { return finder_.find('}', state_.pos + 7); }

  // Runs for every token; always inlined so that the lexer's speed does not hang on the
  // compiler's inlining budget.
  [[gnu::always_inline]] void emit(std::size_t start, std::size_t len, SyntaxKind kind) {
    if (len > tree::kMaxTextSize) [[unlikely]] {
      emit_split(start, len, kind);
      return;
    }
    state_.tokens.emplace_back(std::string_view(text_.data() + start, len), kind);
    count_depth(kind);
  }
  // Brings the brace depth up to date with one token appended after the counted ones.
  void count_depth(SyntaxKind kind) {
    const bool open = kind == SyntaxKind::L_BRACE;
    const bool close = kind == SyntaxKind::R_BRACE && state_.brace_depth > 0;
    state_.brace_depth = state_.brace_depth + open - close;
    ++state_.depth_counted;
  }
  void emit_split(std::size_t start, std::size_t len, SyntaxKind kind);
  // Appends the tokens of `lexer::lex_plain` for a piece of the text.
  void emit_plain(std::size_t start, std::size_t len);

  // Brings the brace depth up to date with every token not yet counted.
  void update_depth() {
    const std::vector<Token>& tokens = state_.tokens;
    while (state_.depth_counted < tokens.size())
      count_depth(tokens[state_.depth_counted].kind);
  }
  void refresh_tables();
  bool in_documentation() const { return !state_.saved_modes.has_value(); }
  bool is_short_verb_char(std::size_t pos, std::size_t& len) const;
  bool names_short_verb_char(std::size_t pos) const;
  [[gnu::always_inline]] inline std::size_t count_letters(std::size_t from) const;
  unsigned char byte(std::size_t pos) const { return static_cast<unsigned char>(text_[pos]); }
  bool starts_with(std::size_t pos, std::string_view s) const {
    return pos <= text_.size() && text_.size() - pos >= s.size() &&
           text_.compare(pos, s.size(), s) == 0;
  }

  LexerState& state_;
  std::string_view text_;
  const declarations::ParseDeclarations& declarations_;
  const BuiltinVerbatimCommands& builtin_commands_;
  NameFilter declared_verbatim_; // the names of `declarations_.verbatim_commands`
  ByteFinder finder_;
  GroupMatcher groups_;
  LineGroupMatcher line_groups_;
  tables::ByteTable word_stops_{};       // stop bytes of a WORD, short-verbatim leads included
  tables::ByteTable short_verb_leads_{}; // first bytes of the short-verbatim characters
  tables::ByteTable rule_bytes_{};       // first bytes at which rules 4 to 9 may apply
  std::size_t effect_word_length_ = 0;   // length of the effect word being applied
};

} // namespace quorvel::parser::lexer::detail
