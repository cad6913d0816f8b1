/*
 * Walks the token list once before the descent and collects what the grammar would otherwise have
 * to search for: last closers, margin lines, expl3 switches, conditional openers, shorthand
 * delimiters and offset marks. Small state machines for definitions, shorthands and conditionals
 * live across the whole loop and must see the tokens in order. The expl3 flag changes at the end
 * of a step, so a switch word is itself judged under the state before it. offset_of later turns
 * the sparse marks back into exact byte offsets.
 */
#include "parser/grammar/prescan.hpp"

#include "parser/lexer.hpp"

#include <string_view>
#include <unordered_set>

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

bool is_def_primitive(std::string_view word) {
  return word == "\\def" || word == "\\gdef" || word == "\\edef" || word == "\\xdef";
}

// Marks the `$` signs of a `\def` parameter text (`\def\x$#1${...}`): they delimit parameters
// and never open math.
class DefDollarTracker {
public:
  // Whether `step` needs to see the token: while no definition is under way, only control
  // words matter.
  bool wants(const Token& token) const {
    return state_ != State::Idle || token.kind == SyntaxKind::CONTROL_WORD;
  }

  void step(TokenIndex i, const Token& token, Prescan& out) {
    switch (state_) {
    case State::Idle:
      if (token.kind == SyntaxKind::CONTROL_WORD && is_def_primitive(token.text())) {
        state_ = State::AfterDefiner;
      }
      break;
    case State::AfterDefiner:
      // Trivia may stand between the definer and the name; another token that is no control
      // sequence cancels the definition.
      if (syntax::is_trivia(token.kind)) break;
      state_ = token.kind == SyntaxKind::CONTROL_WORD || token.kind == SyntaxKind::CONTROL_SYMBOL
                   ? State::InParameters
                   : State::Idle;
      break;
    case State::InParameters:
      // In `\def\x$#1${`, both dollars are recorded while in this state, and the brace then
      // returns the tracker to idle, so dollars in the body are left alone.
      if (token.kind == SyntaxKind::DOLLAR) out.def_parameter_dollars.insert(i);
      if (token.kind == SyntaxKind::L_BRACE) state_ = State::Idle;
      break;
    }
  }

private:
  enum class State : std::uint8_t { Idle, AfterDefiner, InParameters };
  State state_ = State::Idle;
};

// Finds the control words that the declarations make into environment shorthands, passing
// over the names that a definition command takes as its arguments.
class ShorthandFinder {
public:
  explicit ShorthandFinder(const declarations::ParseDeclarations& declarations)
      : opening_(declarations.begin_delimiters), closing_(declarations.end_delimiters) {
    // The set holds views into the declarations' strings, and the maps are held by reference, so
    // the declarations must outlive the finder.
    targets_.reserve(opening_.size());
    for (const auto& [command, environment] : opening_)
      targets_.insert(environment.view());
  }

  bool active() const { return !opening_.empty() || !closing_.empty(); }

  void step(const std::vector<Token>& tokens, TokenIndex i, bool expl3, Prescan& out) {
    const Token& token = tokens[i];
    if (token.kind != SyntaxKind::CONTROL_WORD) {
      // Trivia keeps the pending skips, but any other token drops them, so they reach just the
      // control words that follow a definition command directly.
      if (!syntax::is_trivia(token.kind)) skip_ = 0;
      return;
    }
    // A skipped word is not examined as a definition command either: after `\let\def\x` the count
    // goes 2, 1, 0 and `\def` starts nothing.
    if (skip_ != 0) {
      --skip_;
      return;
    }
    const std::string_view word = token.text();
    // Under expl3 syntax no shorthand is recorded, yet the skips below are still tracked so that
    // they stay in step with the tokens.
    if (!expl3) record(tokens, i, word, out);
    if (word == "\\let") {
      skip_ = 2;
    } else if (lexer::is_definition_word(word)) {
      skip_ = 1;
    }
  }

private:
  void record(const std::vector<Token>& tokens, TokenIndex i, std::string_view word,
              Prescan& out) const {
    const std::string_view name = word.substr(1);
    // A name declared as both opener and closer counts as an opener.
    if (auto it = opening_.find(name); it != opening_.end()) {
      out.opening_shorthands.emplace(i, it->second.str());
    } else if (auto it2 = closing_.find(name); it2 != closing_.end()) {
      out.closing_shorthands.emplace(i, it2->second.str());
    } else if (word == "\\end" && !targets_.empty()) {
      // An `\end{foo}` matters here only when some opening command stands for `foo`; other
      // environment ends are not stored.
      auto environment = braced_name(tokens, i);
      if (environment && targets_.count(*environment) != 0) {
        out.shorthand_ends.emplace(i, std::move(*environment));
      }
    }
  }

  const semantic::NameMap<tree::CompactString>& opening_;
  const semantic::NameMap<tree::CompactString>& closing_;
  std::unordered_set<std::string_view> targets_;
  std::uint8_t skip_ = 0;
};

// Returns whether the control word switches expl3 syntax, and to which state.
std::optional<bool> expl_switch(std::string_view word) {
  if (word == "\\ExplSyntaxOn") return true;
  if (word == "\\ExplSyntaxOff") return false;
  if (word == "\\ProvidesExplFile" || word == "\\ProvidesExplClass" ||
      word == "\\ProvidesExplPackage") {
    return true;
  }
  return std::nullopt;
}

// Later matches overwrite earlier ones, so after the walk a field holds the last index of its
// closer, or stays empty when there is none.
void record_last_closer(TokenIndex i, const Token& token, Prescan& out) {
  switch (token.kind) {
  case SyntaxKind::R_BRACKET:
    out.last_r_bracket = i;
    break;
  case SyntaxKind::R_BRACE:
    out.last_r_brace = i;
    break;
  case SyntaxKind::DOLLAR:
    out.last_dollar = i;
    break;
  case SyntaxKind::CONTROL_SYMBOL:
    if (token.text() == ("\\]")) out.last_display_close = i;
    if (token.text() == ("\\)")) out.last_inline_close = i;
    break;
  case SyntaxKind::CONTROL_WORD:
    if (token.text() == ("\\right")) out.last_right = i;
    if (token.text() == ("\\fi")) out.last_fi = i;
    break;
  default:
    break;
  }
}

} // namespace

Prescan prescan(const std::vector<Token>& tokens,
                const declarations::ParseDeclarations& declarations) {
  Prescan out;
  // The extra two cover the rounding and the final total: 65 tokens give marks at 0, 32 and 64
  // plus the total, which is 65 / 32 + 2 = 4.
  out.offset_marks.reserve(tokens.size() / Prescan::kOffsetStride + 2);
  DefDollarTracker dollars;
  ShorthandFinder shorthands(declarations);
  const bool find_shorthands = shorthands.active();
  ConditionalTracker conditionals;
  // The first token of the margin line being read, when one is open.
  bool margin_open = false;
  TokenIndex margin_first = 0;
  bool expl3 = false;
  std::uint32_t offset = 0;

  const auto count = static_cast<TokenIndex>(tokens.size());
  for (TokenIndex i = 0; i < count; ++i) {
    const Token& token = tokens[i];
    // The mark is taken before the token's size is added, so it is the token's start.
    if (i % Prescan::kOffsetStride == 0) out.offset_marks.push_back(offset);
    offset += static_cast<std::uint32_t>(token.text().size());
    record_last_closer(i, token, out);

    // A further margin token on an open line does not move the line's start.
    if (token.kind == SyntaxKind::DOC_MARGIN && !margin_open) {
      margin_open = true;
      margin_first = i;
    }
    if (token.kind == SyntaxKind::NEWLINE && margin_open) {
      // The newline belongs to the range, so last is inclusive.
      out.margin_lines.push_back({margin_first, i});
      margin_open = false;
    }

    if (dollars.wants(token)) dollars.step(i, token, out);
    if (find_shorthands) shorthands.step(tokens, i, expl3, out);

    if (token.kind != SyntaxKind::CONTROL_WORD) continue;
    const std::string_view word = token.text();
    const std::string_view name = word.empty() ? word : word.substr(1);
    // The classifier keeps state between words, so it is called first even under expl3 syntax;
    // testing the flag first would skip calls and leave the tracker behind.
    if (classify_conditional(conditionals, name) == ConditionalRole::Opener && !expl3) {
      out.conditional_openers.insert(i);
    }
    if (auto on = expl_switch(word)) {
      expl3 = *on;
      out.expl_switches.push_back({i, *on});
    }
  }
  // A margin line that the text ends without a newline is closed at the token count, one past the
  // last token.
  if (margin_open) out.margin_lines.push_back({margin_first, count});
  // The total length must come last, because offset_of returns the final mark for indices past the
  // end.
  out.offset_marks.push_back(offset);
  return out;
}

// Starts from the nearest mark at or before the index and adds the sizes of at most 31 tokens. For
// index 70 that is mark 2, the start of token 64, plus tokens 64 to 69.
std::uint32_t Prescan::offset_of(const std::vector<Token>& tokens, TokenIndex index) const {
  // A finished prescan has at least the total, so this covers a Prescan that was never filled.
  if (offset_marks.empty()) return 0;
  if (index >= tokens.size()) return offset_marks.back();
  const TokenIndex mark = index / kOffsetStride;
  std::uint32_t offset = offset_marks[mark];
  for (TokenIndex i = mark * kOffsetStride; i < index; ++i)
    offset += static_cast<std::uint32_t>(tokens[i].text().size());
  return offset;
}

} // namespace quorvel::parser::grammar
