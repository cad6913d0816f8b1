#include "parser/grammar/expl3.hpp"
#include "parser/grammar/grammar.hpp"
#include "parser/grammar/helpers.hpp"
#include "parser/grammar/word_info.hpp"
#include "semantic/expl3.hpp"

#include <algorithm>
#include <array>

// A command: a control word and the arguments that follow it, in one COMMAND node.
namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;

constexpr std::array<std::string_view, 16> kBigDelimiters = {
    "\\big",  "\\Big",  "\\bigg",  "\\Bigg",  "\\bigl",  "\\bigm",  "\\bigr",  "\\Bigl",
    "\\Bigm", "\\Bigr", "\\biggl", "\\biggm", "\\biggr", "\\Biggl", "\\Biggm", "\\Biggr"};

constexpr std::array<std::string_view, 8> kDefinitionCommands = {"\\newcommand",
                                                                 "\\renewcommand",
                                                                 "\\providecommand",
                                                                 "\\NewDocumentCommand",
                                                                 "\\RenewDocumentCommand",
                                                                 "\\DeclareRobustCommand",
                                                                 "\\ProvideDocumentCommand",
                                                                 "\\DeclareDocumentCommand"};

constexpr std::array<std::string_view, 12> kOtherCodeBodyCommands = {
    "\\AddToHook",
    "\\AtBeginDocument",
    "\\AtEndDocument",
    "\\AtEndOfClass",
    "\\AtEndOfPackage",
    "\\newenvironment",
    "\\renewenvironment",
    "\\provideenvironment",
    "\\NewDocumentEnvironment",
    "\\RenewDocumentEnvironment",
    "\\ProvideDocumentEnvironment",
    "\\DeclareDocumentEnvironment"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view word) {
  return std::find(names.begin(), names.end(), word) != names.end();
}

// The argument elements of an expl3 call at the control word under the cursor, or nothing when
// the word is no expl3 call (it is then an ordinary command).
[[gnu::noinline]] std::optional<std::vector<expl3::Expl3Element>>
match_expl3_call(Parser& p, const WordInfo& info) {
  if (!info.expl3_args || !p.mode_stack.empty()) return std::nullopt;
  TokenIndex limit = static_cast<TokenIndex>(p.token_count());
  if (p.region_limit) limit = std::min(limit, *p.region_limit);
  if (p.body_limit) limit = std::min(limit, *p.body_limit);
  expl3::Expl3Cursor cursor{{}, p, p.pos + 1, limit};
  for (const semantic::expl3::ArgShape shape : *info.expl3_args) {
    expl3::MatchOutcome outcome = expl3::MatchOutcome::Fail;
    switch (shape) {
    case semantic::expl3::ArgShape::SingleToken:
      outcome = expl3::match_single(cursor);
      break;
    case semantic::expl3::ArgShape::Braced:
    case semantic::expl3::ArgShape::Branch:
      outcome = expl3::match_braced(cursor);
      break;
    case semantic::expl3::ArgShape::ParameterText:
      outcome = expl3::match_parameter_text(cursor);
      break;
    }
    if (outcome == expl3::MatchOutcome::Fail) return std::nullopt;
    if (outcome == expl3::MatchOutcome::Stop) break;
  }
  return std::move(cursor.elements);
}

// The elements of a matched expl3 call, with the tokens between them as plain tokens.
[[gnu::noinline]] void emit_expl3_arguments(Parser& p,
                                            const std::vector<expl3::Expl3Element>& elements) {
  for (const expl3::Expl3Element& element : elements) {
    bump_to(p, element.start);
    if (p.pos != element.start) continue; // an earlier element ran past this one
    switch (element.kind) {
    case expl3::Expl3Element::Kind::Single:
      p.start_node(SyntaxKind::COMMAND);
      p.bump();
      p.finish_node();
      break;
    case expl3::Expl3Element::Kind::BraceGroup:
      group(p, false);
      break;
    case expl3::Expl3Element::Kind::Run:
      bump_to(p, element.end);
      break;
    }
  }
}

// Notes the parameter text after the name that a `\def`-like primitive at `word` defines: the
// tokens up to the body's `{`.
void note_def_parameters(Parser& p, TokenIndex word) {
  const TriviaRun run = trivia_run(p, word + 1);
  if (run.blank_line || run.end >= p.token_count()) return;
  const SyntaxKind target = p.kind_at(run.end);
  if (target != SyntaxKind::CONTROL_WORD && target != SyntaxKind::CONTROL_SYMBOL) return;
  const TokenIndex start = run.end + 1;
  const TokenIndex end =
      std::min(static_cast<TokenIndex>(p.token_count()), start + kDefParameterScan);
  for (TokenIndex i = start; i < end; ++i) {
    if (p.kind_at(i) == SyntaxKind::L_BRACE) {
      p.def_parameters_start = start;
      p.def_parameters_end = i;
      return;
    }
  }
}

// Notes the command that a `\newcommand\x`-style definition at `word` defines, when its name is
// not braced (after an optional star).
void note_unbraced_target(Parser& p, TokenIndex word) {
  TriviaRun run = trivia_run(p, word + 1);
  if (!run.blank_line && run.end < p.token_count() && p.kind_at(run.end) == SyntaxKind::WORD &&
      p.text_at(run.end) == "*") {
    run = trivia_run(p, run.end + 1);
  }
  if (run.blank_line || run.end >= p.token_count()) return;
  if (p.kind_at(run.end) == SyntaxKind::CONTROL_WORD) p.unbraced_definition_target = run.end;
}

// `\def\x`-style definitions of a control symbol: the symbol is the defined name, and the rest
// is parsed as code.
[[gnu::noinline]] void definition_target(Parser& p) {
  const TriviaRun run = trivia_run(p, p.pos);
  if (run.blank_line || run.end >= p.token_count()) return;
  if (p.kind_at(run.end) != SyntaxKind::CONTROL_SYMBOL) return;
  bump_to(p, run.end + 1);
  p.expl3_active = true;
}

// What the control word under the cursor is, decided before it is consumed.
struct CommandPlan {
  std::span<const semantic::ArgSpec> signature;
  ArgumentsMode mode;
  bool saved_expl3;
  bool definition;
  bool expl3_call;
  std::vector<expl3::Expl3Element> expl3_elements;
};

// Sets `expl3_active` for the command's duration when it takes code (the caller restores it).
[[gnu::noinline]] CommandPlan plan_command(Parser& p) {
  const WordInfo& info = p.words.get(p.tokens[p.pos]);
  CommandPlan plan{
      info.signature, info.big_delimiter ? ArgumentsMode::BigDelimiter : ArgumentsMode::Plain,
      p.expl3_active, info.primitive_definition || info.definition_command,
      false,          {}};
  if (!p.expl3_active) {
    p.expl3_active = info.code_body_command || p.pos == p.unbraced_definition_target;
  }
  if (info.primitive_definition) note_def_parameters(p, p.pos);
  if (info.definition_command) note_unbraced_target(p, p.pos);
  if (auto elements = match_expl3_call(p, info)) {
    plan.expl3_call = true;
    plan.expl3_elements = std::move(*elements);
  }
  return plan;
}

} // namespace

// Every command is tested against the lists, so the letter after the backslash rules out most
// words before any comparison.
bool is_big_delimiter(std::string_view control_word) {
  if (control_word.size() < 4 || (control_word[1] != 'b' && control_word[1] != 'B')) return false;
  return contains(kBigDelimiters, control_word);
}

bool is_definition_command(std::string_view control_word) {
  if (control_word.size() < 11) return false;
  switch (control_word[1]) {
  case 'n':
  case 'r':
  case 'p':
  case 'N':
  case 'R':
  case 'D':
  case 'P':
    return contains(kDefinitionCommands, control_word);
  default:
    return false;
  }
}

bool is_code_body_command(std::string_view control_word) {
  if (control_word.size() < 10) return false;
  return is_definition_command(control_word) || contains(kOtherCodeBodyCommands, control_word);
}

void command(Parser& p) {
  CommandPlan plan = plan_command(p);
  p.start_node(SyntaxKind::COMMAND);
  p.bump();
  if (plan.definition) definition_target(p);
  if (plan.expl3_call) {
    emit_expl3_arguments(p, plan.expl3_elements);
  } else {
    arguments(p, plan.mode, plan.signature);
  }
  p.expl3_active = plan.saved_expl3;
  p.finish_node();
}

} // namespace quorvel::parser::grammar
