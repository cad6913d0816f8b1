#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "unicode/utf8.hpp"

// Superscripts and subscripts. A script attaches to the atom before it; before a script, a word
// is split so that only its last character is the base, as TeX reads `ab^2`.
//
// `x^ab^cd^...` alternates between scripts and the rest of a word; the two steps hand each
// other the next piece of work instead of calling each other, so a long chain costs no stack.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

// A part of a WORD token still to be emitted; the cursor already stands after the token.
struct Fragment {
  TokenIndex token;
  std::uint32_t start;
  std::uint32_t end;
};

std::uint32_t last_char_start(std::string_view text, std::uint32_t start, std::uint32_t end) {
  std::uint32_t r = end - 1;
  while (r > start && !unicode::is_char_boundary(text, r))
    --r;
  return r;
}

[[gnu::noinline]] void missing_argument(Parser& p) {
  p.error("missing argument after `^`/`_`");
}

bool ends_script_argument(Parser& p, const Token* token) {
  if (token == nullptr) return true;
  switch (token->kind) {
  case SyntaxKind::R_BRACE:
  case SyntaxKind::DOLLAR:
    return true;
  case SyntaxKind::CONTROL_SYMBOL:
    return token->text() == "\\]" || token->text() == "\\)";
  case SyntaxKind::CONTROL_WORD:
    return at_environment_end(p);
  default:
    return false;
  }
}

// What the start of one script left to do.
enum class ScriptStart : std::uint8_t {
  Finished, // the script node is complete
  WordRest, // complete, and the argument word has more characters: the scripts end
  Atom,     // the argument is a math atom at the cursor; the script node is still open
};

// Opens one script: the trivia before its operator, the node and the operator, then a missing
// or single-character argument. Kept apart from the recursion, so that it costs no stack per
// nesting level.
[[gnu::noinline]] ScriptStart start_script(Parser& p, Fragment& rest) {
  while (p.kind_at(p.pos) != SyntaxKind::CARET && p.kind_at(p.pos) != SyntaxKind::UNDERSCORE)
    p.bump();
  p.start_node(p.kind_at(p.pos) == SyntaxKind::CARET ? SyntaxKind::SUPERSCRIPT
                                                     : SyntaxKind::SUBSCRIPT);
  p.bump();
  const TriviaRun run = trivia_run(p, p.pos);
  if (run.blank_line) {
    missing_argument(p);
    p.finish_node();
    return ScriptStart::Finished;
  }
  bump_to(p, run.end);
  const Token* argument = p.current();
  if (ends_script_argument(p, argument)) {
    missing_argument(p);
    p.finish_node();
    return ScriptStart::Finished;
  }
  if (argument->kind != SyntaxKind::WORD) return ScriptStart::Atom;
  const TokenIndex word = p.pos;
  const std::string_view text = argument->text();
  const auto first = static_cast<std::uint32_t>(unicode::decode_at(text, 0).length);
  p.slice(word, 0, first);
  p.pos = word + 1;
  p.finish_node();
  if (first == text.size()) return ScriptStart::Finished;
  rest = Fragment{word, first, static_cast<std::uint32_t>(text.size())};
  return ScriptStart::WordRest;
}

// The scripts after the atom that starts at `marker`. Returns the rest of a word whose first
// character was the last script's argument.
std::optional<Fragment> scripts_step(Parser& p, std::size_t marker) {
  if (!script_follows(p, p.pos)) return std::nullopt;
  wrap_from(p, marker, SyntaxKind::SCRIPTED);
  Fragment rest{};
  while (script_follows(p, p.pos)) {
    const ScriptStart started = start_script(p, rest);
    if (started == ScriptStart::WordRest) {
      p.finish_node(); // SCRIPTED
      return rest;
    }
    if (started == ScriptStart::Atom) {
      math_atom(p);
      p.finish_node();
    }
  }
  p.finish_node(); // SCRIPTED
  return std::nullopt;
}

// Emits a word fragment; when a script follows, its last character becomes the script's base.
std::optional<Fragment> fragment_step(Parser& p, const Fragment& f) {
  if (!script_follows(p, p.pos)) {
    p.slice(f.token, f.start, f.end);
    return std::nullopt;
  }
  const std::string_view text = p.text_at(f.token);
  const std::uint32_t base = last_char_start(text, f.start, f.end);
  if (base > f.start) p.slice(f.token, f.start, base);
  const std::size_t marker = open_placeholder(p);
  p.slice(f.token, base, f.end);
  return scripts_step(p, marker);
}

} // namespace

void scripts(Parser& p, std::size_t marker) {
  std::optional<Fragment> rest = scripts_step(p, marker);
  while (rest)
    rest = fragment_step(p, *rest);
}

void word_fragment(Parser& p, TokenIndex token, std::uint32_t start, std::uint32_t end) {
  if (start >= end) return;
  // The cursor moves past the word; its text is emitted as slices.
  if (p.pos == token) p.pos = token + 1;
  std::optional<Fragment> rest = Fragment{token, start, end};
  while (rest)
    rest = fragment_step(p, *rest);
}

} // namespace quorvel::parser::grammar
