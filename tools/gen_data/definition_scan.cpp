// The definition scan: walks the lexer's tokens of a source and reads each definition command
// (\def, \newcommand, \NewDocumentCommand, \let, \DeclareMathOperator, ...) with the name it
// defines and the arguments it declares.
#include "arg_spec.hpp"
#include "definition.hpp"
#include "source_text.hpp"
#include "token_cursor.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::tools::gen_data {

namespace {

using namespace std::string_view_literals;

enum class Declarator : std::uint8_t {
  Def,          // \def\name<parameter text>{body}, \cs_new:Npn and kin
  NameDef,      // \@namedef{name}<parameter text>{body}, \csdef
  Let,          // \let\name\target, \NewCommandCopy, \cs_new_eq:NN
  NewCommand,   // \newcommand*\name[n][default]{body}
  TextCommand,  // \DeclareTextCommand{\name}{encoding}[n][default]{body}
  DocumentCmd,  // \NewDocumentCommand\name{spec}{body}
  NoArguments,  // registers, symbols, operators: \newlength\name, \DeclareMathOperator\name
  OneArgument,  // accents and alphabets: \DeclareMathAccent\name, \DeclareTextFontCommand\name
  NewIf,        // \newif\ifname: \ifname, \nametrue, \namefalse
  PairedDelim,  // \DeclarePairedDelimiter\name{left}{right}: \name[size]{content}
  PairedDelimX, // \DeclarePairedDelimiterX\name[n]...: \name[size] and n groups
  CiteCommand,  // biblatex's \DeclareCiteCommand{\name}: \name[prenote][postnote]{keys}
};

struct DeclaratorWord {
  std::string_view word;
  Declarator declarator;
};

constexpr DeclaratorWord kDeclarators[] = {
    {"\\def", Declarator::Def},
    {"\\gdef", Declarator::Def},
    {"\\edef", Declarator::Def},
    {"\\xdef", Declarator::Def},
    {"\\@namedef", Declarator::NameDef},
    {"\\csdef", Declarator::NameDef},
    {"\\csgdef", Declarator::NameDef},
    {"\\csedef", Declarator::NameDef},
    {"\\csxdef", Declarator::NameDef},
    {"\\let", Declarator::Let},
    {"\\glet", Declarator::Let},
    {"\\NewCommandCopy", Declarator::Let},
    {"\\RenewCommandCopy", Declarator::Let},
    {"\\DeclareCommandCopy", Declarator::Let},
    {"\\LetLtxMacro", Declarator::Let},
    {"\\GlobalLetLtxMacro", Declarator::Let},
    {"\\cs_new_eq:NN", Declarator::Let},
    {"\\cs_set_eq:NN", Declarator::Let},
    {"\\cs_gset_eq:NN", Declarator::Let},
    {"\\newcommand", Declarator::NewCommand},
    {"\\renewcommand", Declarator::NewCommand},
    {"\\providecommand", Declarator::NewCommand},
    {"\\DeclareRobustCommand", Declarator::NewCommand},
    {"\\newrobustcmd", Declarator::NewCommand},
    {"\\renewrobustcmd", Declarator::NewCommand},
    {"\\providerobustcmd", Declarator::NewCommand},
    {"\\DeclareTextCommandDefault", Declarator::NewCommand},
    {"\\ProvideTextCommandDefault", Declarator::NewCommand},
    {"\\DeclareTextCommand", Declarator::TextCommand},
    {"\\ProvideTextCommand", Declarator::TextCommand},
    {"\\NewDocumentCommand", Declarator::DocumentCmd},
    {"\\RenewDocumentCommand", Declarator::DocumentCmd},
    {"\\ProvideDocumentCommand", Declarator::DocumentCmd},
    {"\\DeclareDocumentCommand", Declarator::DocumentCmd},
    {"\\NewExpandableDocumentCommand", Declarator::DocumentCmd},
    {"\\RenewExpandableDocumentCommand", Declarator::DocumentCmd},
    {"\\ProvideExpandableDocumentCommand", Declarator::DocumentCmd},
    {"\\DeclareExpandableDocumentCommand", Declarator::DocumentCmd},
    {"\\DeclareMathOperator", Declarator::NoArguments},
    {"\\DeclareMathSymbol", Declarator::NoArguments},
    {"\\DeclareMathDelimiter", Declarator::NoArguments},
    {"\\DeclareTextSymbol", Declarator::NoArguments},
    {"\\DeclareTextSymbolDefault", Declarator::NoArguments},
    {"\\DeclareOldFontCommand", Declarator::NoArguments},
    {"\\DeclareFixedFont", Declarator::NoArguments},
    {"\\newlength", Declarator::NoArguments},
    {"\\newcount", Declarator::NoArguments},
    {"\\newdimen", Declarator::NoArguments},
    {"\\newskip", Declarator::NoArguments},
    {"\\newmuskip", Declarator::NoArguments},
    {"\\newtoks", Declarator::NoArguments},
    {"\\newbox", Declarator::NoArguments},
    {"\\newsavebox", Declarator::NoArguments},
    {"\\newread", Declarator::NoArguments},
    {"\\newwrite", Declarator::NoArguments},
    {"\\newlanguage", Declarator::NoArguments},
    {"\\newinsert", Declarator::NoArguments},
    {"\\newfam", Declarator::NoArguments},
    {"\\chardef", Declarator::NoArguments},
    {"\\mathchardef", Declarator::NoArguments},
    {"\\countdef", Declarator::NoArguments},
    {"\\dimendef", Declarator::NoArguments},
    {"\\skipdef", Declarator::NoArguments},
    {"\\muskipdef", Declarator::NoArguments},
    {"\\toksdef", Declarator::NoArguments},
    {"\\font", Declarator::NoArguments},
    {"\\DeclareMathAccent", Declarator::OneArgument},
    {"\\DeclareMathRadical", Declarator::OneArgument},
    {"\\DeclareTextAccent", Declarator::OneArgument},
    {"\\DeclareTextAccentDefault", Declarator::OneArgument},
    {"\\DeclareMathAlphabet", Declarator::OneArgument},
    {"\\DeclareSymbolFontAlphabet", Declarator::OneArgument},
    {"\\DeclareTextFontCommand", Declarator::OneArgument},
    {"\\newif", Declarator::NewIf},
    {"\\DeclarePairedDelimiter", Declarator::PairedDelim},
    {"\\DeclarePairedDelimiterX", Declarator::PairedDelimX},
    {"\\DeclarePairedDelimiterXPP", Declarator::PairedDelimX},
    {"\\DeclareCiteCommand", Declarator::CiteCommand},
    {"\\DeclareMultiCiteCommand", Declarator::CiteCommand},
};

std::optional<Declarator> declarator_of(std::string_view word) {
  // expl3's \def: \cs_new:Npn, \cs_set_protected_nopar:Npx, \cs_gset:Npe, ...
  if ((word.starts_with("\\cs_new") || word.starts_with("\\cs_set") ||
       word.starts_with("\\cs_gset")) &&
      (word.ends_with(":Npn") || word.ends_with(":Npx") || word.ends_with(":Npe")))
    return Declarator::Def;
  for (const DeclaratorWord& d : kDeclarators) {
    if (d.word == word) return d.declarator;
  }
  return std::nullopt;
}

// The commands that read key-value lists: a parameter handed to one of them is key-value content.
constexpr std::string_view kKeyvalSetters[] = {
    "\\setkeys",
    "\\kvsetkeys",
    "\\setkeys*",
    "\\keys_set:nn",
    "\\keys_set:nV",
    "\\keys_set:nv",
    "\\keys_set:no",
    "\\keys_set:ne",
    "\\keys_set:nx",
    "\\keys_set_known:nn",
    "\\keys_set_known:nnN",
    "\\keys_set_known:nnnN",
    "\\keys_set_groups:nnn",
    "\\keys_set_exclude_groups:nnn",
    "\\keys_set_filter:nnn",
    "\\pgfkeys",
    "\\pgfqkeys",
    "\\pgfkeysalso",
    "\\pgfqkeysalso",
    "\\tikzset",
    "\\pgfset",
    "\\pgfplotsset",
    "\\tcbset",
    "\\SetKeys",
    "\\kvset",
    "\\KV@setkeys",
    "\\XKV@setkeys",
    "\\KOMAoptions",
    "\\hypersetup",
    "\\captionsetup",
    "\\sisetup",
    "\\lstset",
    "\\fvset",
    "\\mdfsetup",
    "\\geometry",
};

// Commands a body may start with before the command that takes its arguments.
constexpr std::string_view kSkippedAtBodyStart[] = {
    "\\relax", "\\leavevmode", "\\protect", "\\begingroup", "\\bgroup", "\\@bsphack",
};

constexpr std::string_view kIfStar[] = {"\\@ifstar", "\\kernel@ifstar", "\\@ifstar@"};
constexpr std::string_view kIfNextChar[] = {"\\@ifnextchar", "\\kernel@ifnextchar",
                                            "\\new@ifnextchar", "\\@ifnextchar@"};
constexpr std::string_view kTestOpt[] = {"\\@testopt", "\\@dblarg", "\\kernel@testopt"};

// The names a \let to which leaves a command undefined.
constexpr std::string_view kUndefined[] = {"\\relax", "\\undefined", "\\@undefined", "\\@nil"};

template <std::size_t N>
bool one_of(std::string_view word, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool is_command(const Token* t) {
  return t != nullptr &&
         (t->kind == SyntaxKind::CONTROL_WORD || t->kind == SyntaxKind::CONTROL_SYMBOL);
}

std::string name_of(const Token& t) {
  return std::string(std::string_view(t.text).substr(1));
}

struct HelperCall {
  std::string name;
  std::size_t given = 0;
};

// The command that a branch of a dispatcher calls, without its backslash: the first command
// of the run after any switches it sets (`{\@tempswatrue\@citex}` calls \@citex), with the
// number of arguments the run gives it (a group, a bracket group or a token each).
HelperCall helper_call(Tokens run) {
  TokenCursor c(run);
  HelperCall call;
  while (const Token* t = c.next_significant()) {
    if (!is_command(t)) return {};
    c.advance();
    std::string name = name_of(*t);
    if (!name.ends_with("true") && !name.ends_with("false")) {
      call.name = std::move(name);
      break;
    }
  }
  while (c.next_significant() != nullptr) {
    if (!c.read_group() && !c.read_bracket()) c.advance();
    ++call.given;
  }
  return call;
}

// The parameter a `#`, `##`, ... run refers to when a digit word follows it: the digit, and
// whether the word is that digit alone.
struct ParameterRef {
  int number;
  bool bare;
};

std::optional<ParameterRef> parameter_after_hashes(Tokens tokens, std::size_t& i) {
  while (i < tokens.size() && tokens[i].kind == SyntaxKind::HASH)
    ++i;
  if (i >= tokens.size() || tokens[i].kind != SyntaxKind::WORD) return std::nullopt;
  const std::string_view word = tokens[i].text;
  if (word.empty() || word[0] < '1' || word[0] > '9') return std::nullopt;
  return ParameterRef{word[0] - '0', word.size() == 1};
}

// Whether a parameter text has `[#n]` at i: an optional argument.
bool bracket_parameter(Tokens p, std::size_t i) {
  return i + 3 < p.size() && p[i].kind == SyntaxKind::L_BRACKET &&
         p[i + 1].kind == SyntaxKind::HASH && p[i + 2].kind == SyntaxKind::WORD &&
         std::string_view(p[i + 2].text).size() == 1 && p[i + 3].kind == SyntaxKind::R_BRACKET;
}

// The parameters a run of tokens refers to (#1 .. #9, at any doubling of `#`).
std::vector<int> parameters_used(Tokens run) {
  std::vector<int> used;
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (run[i].kind != SyntaxKind::HASH) continue;
    if (const auto ref = parameter_after_hashes(run, i)) used.push_back(ref->number);
  }
  return used;
}

class Scanner {
public:
  explicit Scanner(Tokens tokens) : cursor_(tokens) {}

  std::vector<Definition> run() {
    while (!cursor_.at_end()) {
      const Token* t = cursor_.current();
      cursor_.advance();
      if (t->kind != SyntaxKind::CONTROL_WORD) continue;
      const auto declarator = declarator_of(t->text);
      if (!declarator) continue;
      // Bodies define commands too (TikZ installs \draw inside one): the scan goes on right
      // after the declarator whether or not it read a definition.
      const std::size_t after = cursor_.position();
      read_definition(*declarator);
      cursor_.seek(after);
    }
    return std::move(found_);
  }

private:
  // Reads the definition that a declarator starts; false when it is not one this scan
  // understands. Leaves the cursor anywhere.
  bool read_definition(Declarator declarator) {
    switch (declarator) {
    case Declarator::Def:
      return read_def();
    case Declarator::NameDef:
      return read_name_def();
    case Declarator::Let:
      return read_let();
    case Declarator::NewCommand:
      return read_new_command(false);
    case Declarator::TextCommand:
      return read_new_command(true);
    case Declarator::DocumentCmd:
      return read_document_command();
    case Declarator::NoArguments:
    case Declarator::OneArgument: {
      cursor_.accept(SyntaxKind::WORD, "*");
      const auto name = defined_name();
      if (!name) return false;
      add_plain(*name, declarator == Declarator::OneArgument ? "R" : "");
      return true;
    }
    case Declarator::NewIf:
      return read_new_if();
    case Declarator::PairedDelim: {
      const auto name = defined_name();
      if (!name) return false;
      add_plain(*name, "OR");
      return true;
    }
    case Declarator::PairedDelimX: {
      const auto name = defined_name();
      if (!name) return false;
      const auto count = argument_count();
      if (!count) return false;
      add_plain(*name, "O" + Shape(*count, 'R'));
      return true;
    }
    case Declarator::CiteCommand: {
      cursor_.accept(SyntaxKind::WORD, "*");
      const auto name = defined_name();
      if (!name) return false;
      add_plain(*name, "OOR");
      return true;
    }
    }
    return false;
  }

  // The command a declarator names: `\name`, `{\name}`, or `\csname name\endcsname` with a
  // name of letters.
  std::optional<std::string> defined_name() {
    const Token* t = cursor_.next_significant();
    if (is_command(t)) {
      cursor_.advance();
      if (std::string_view(t->text) == "\\csname") return csname_name();
      return name_of(*t);
    }
    const std::size_t start = cursor_.position();
    if (const auto group = cursor_.read_group()) {
      const Token* inner = first_significant(*group);
      std::size_t significant = 0;
      for (const Token& u : *group)
        significant += syntax::is_trivia(u.kind) ? 0 : 1;
      if (is_command(inner) && significant == 1) return name_of(*inner);
    }
    cursor_.seek(start);
    return std::nullopt;
  }

  std::optional<std::string> csname_name() {
    std::string name;
    while (const Token* t = cursor_.next_significant()) {
      cursor_.advance();
      if (std::string_view(t->text) == "\\endcsname") {
        if (name.empty()) return std::nullopt;
        return name;
      }
      if (t->kind != SyntaxKind::WORD) return std::nullopt;
      name += std::string_view(t->text);
    }
    return std::nullopt;
  }

  // `[n]` with n from 0 to 9; 0 when there is no bracket group.
  std::optional<int> argument_count() {
    const std::size_t start = cursor_.position();
    const auto bracket = cursor_.read_bracket();
    if (!bracket) {
      cursor_.seek(start);
      return 0;
    }
    std::string text = text_of(*bracket);
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
    return text[0] - '0';
  }

  // The body: a brace group, or one token standing for itself.
  std::optional<Tokens> body() { return cursor_.read_argument(); }

  bool read_def() {
    const auto name = defined_name();
    if (!name) return false;
    return read_parameters_and_body(*name);
  }

  bool read_name_def() {
    const auto group = cursor_.read_group();
    if (!group) return false;
    std::string name;
    for (const Token& t : *group) {
      if (t.kind != SyntaxKind::WORD) return false;
      name += std::string_view(t.text);
    }
    if (name.empty()) return false;
    return read_parameters_and_body(name);
  }

  // A \def's parameter text up to its body: `#1#2` are brace arguments, `[#1]` an optional
  // one; a parameter that ends at some other delimiter makes a command that takes no groups
  // the catalogue can describe.
  bool read_parameters_and_body(const std::string& name) {
    Shape shape;
    std::vector<int> shape_index;
    bool delimited = false;
    std::vector<Token> parameter_text;
    while (const Token* t = cursor_.next_significant()) {
      if (t->kind == SyntaxKind::L_BRACE) break;
      if (t->kind == SyntaxKind::R_BRACE) return false;
      parameter_text.push_back(*t);
      cursor_.advance();
    }
    const Tokens p(parameter_text);
    for (std::size_t i = 0; i < p.size() && !delimited;) {
      if (p[i].kind == SyntaxKind::HASH) {
        const auto ref = parameter_after_hashes(p, i);
        if (!ref) {
          // `#` right before the body's brace: the last parameter ends at that brace.
          if (i < p.size()) delimited = true;
          break;
        }
        ++i;
        // Undelimited when the text ends or another parameter follows; `#1#{` reads #1 up to
        // the body's brace, a delimited parameter. `#1[#2]` ends #1 at the bracket, but its
        // callers give #1 as a group: it counts as a group.
        const bool undelimited =
            ref->bare && (i == p.size() || (p[i].kind == SyntaxKind::HASH && i + 1 < p.size()) ||
                          bracket_parameter(p, i));
        if (!undelimited) delimited = true;
        shape_index.push_back(static_cast<int>(shape.size()));
        shape += 'R';
        continue;
      }
      if (bracket_parameter(p, i)) {
        shape_index.push_back(static_cast<int>(shape.size()));
        shape += 'O';
        i += 4;
        continue;
      }
      delimited = true;
    }
    const auto b = body();
    if (!b) return false;
    if (delimited) {
      add_plain(name, "");
      return true;
    }
    add(name, std::move(shape), shape_index, *b);
    return true;
  }

  bool read_let() {
    const auto name = defined_name();
    if (!name) return false;
    cursor_.accept(SyntaxKind::WORD, "=");
    const std::size_t start = cursor_.position();
    const Token* target = cursor_.next_significant();
    if (target == nullptr) return false;
    if (target->kind == SyntaxKind::L_BRACE) {
      const auto group = cursor_.read_group();
      if (!group) return false;
      target = first_significant(*group);
      if (!is_command(target)) {
        cursor_.seek(start);
        return false;
      }
    } else {
      cursor_.advance();
    }
    Definition d;
    d.name = *name;
    if (is_command(target)) {
      if (one_of(target->text, kUndefined)) {
        d.reset = true;
      } else {
        d.handover = Handover::Alias;
        d.first = name_of(*target);
      }
    }
    found_.push_back(std::move(d));
    return true;
  }

  bool read_new_command(bool text_command) {
    while (cursor_.next_is(SyntaxKind::WORD)) {
      const std::string_view w = cursor_.current()->text;
      if (w.find_first_not_of("*<>") != std::string_view::npos) break;
      cursor_.advance(); // a star, or beamer's overlay mark `<>`
    }
    const auto name = defined_name();
    if (!name) return false;
    if (text_command && !cursor_.read_group()) return false; // the encoding
    const auto count = argument_count();
    if (!count) return false;
    Shape shape(static_cast<std::size_t>(*count), 'R');
    const std::size_t start = cursor_.position();
    if (const auto default_value = cursor_.read_bracket(); default_value && *count > 0) {
      shape[0] = looks_like_keyval(text_of(*default_value)) ? 'K' : 'O';
    } else {
      cursor_.seek(start);
    }
    std::vector<int> shape_index;
    for (int i = 0; i < *count; ++i)
      shape_index.push_back(i);
    const auto b = body();
    if (!b) return false;
    add(*name, std::move(shape), shape_index, *b);
    return true;
  }

  bool read_document_command() {
    const auto name = defined_name();
    if (!name) return false;
    const auto spec = cursor_.read_group();
    if (!spec) return false;
    std::string spec_text;
    for (const Token& t : *spec) {
      if (t.kind != SyntaxKind::COMMENT) spec_text += std::string_view(t.text);
    }
    const auto args = parse_document_command_args(spec_text);
    const auto b = body();
    if (!b || !args) return false;
    if (args->verbatim) {
      Definition d;
      d.name = *name;
      d.omit = true;
      found_.push_back(std::move(d));
      return true;
    }
    add(*name, args->shape, args->shape_index, *b);
    return true;
  }

  bool read_new_if() {
    const auto name = defined_name();
    if (!name || !name->starts_with("if") || name->size() <= 2) return false;
    const std::string stem = name->substr(2);
    add_plain(*name, "");
    add_plain(stem + "true", "");
    add_plain(stem + "false", "");
    return true;
  }

  void add_plain(std::string name, Shape shape) {
    Definition d;
    d.name = std::move(name);
    d.shape = std::move(shape);
    found_.push_back(std::move(d));
  }

  // A definition with its own arguments and body: marks the optional arguments that the body
  // hands to a key-value reader, and finds a hand-over at the start of the body.
  void add(std::string name, Shape shape, const std::vector<int>& shape_index, Tokens b) {
    mark_keyval(shape, shape_index, b);
    Definition d;
    d.name = std::move(name);
    d.shape = std::move(shape);
    find_handover(d, b);
    found_.push_back(std::move(d));
  }

  static void mark_keyval(Shape& shape, const std::vector<int>& shape_index, Tokens b) {
    TokenCursor c(b);
    while (!c.at_end()) {
      const Token* t = c.current();
      c.advance();
      if (t->kind != SyntaxKind::CONTROL_WORD || !one_of(t->text, kKeyvalSetters)) continue;
      // The setter's arguments: an optional star and up to three groups or brackets.
      c.accept(SyntaxKind::WORD, "*");
      for (int n = 0; n < 3; ++n) {
        std::optional<Tokens> arg = c.read_bracket();
        if (!arg) arg = c.read_group();
        if (!arg) break;
        for (int p : parameters_used(*arg)) {
          const auto index = static_cast<std::size_t>(p - 1);
          if (index >= shape_index.size() || shape_index[index] < 0) continue;
          char& letter = shape[static_cast<std::size_t>(shape_index[index])];
          if (letter == 'O') letter = 'K';
        }
      }
    }
  }

  static void find_handover(Definition& d, Tokens b) {
    TokenCursor c(b);
    const Token* t = c.next_significant();
    while (t != nullptr && t->kind == SyntaxKind::CONTROL_WORD &&
           one_of(t->text, kSkippedAtBodyStart)) {
      c.advance();
      t = c.next_significant();
    }
    if (!is_command(t)) return;
    const std::string_view word = t->text;
    c.advance();
    const auto branches = [&](Handover handover) {
      const auto first = c.read_argument();
      const auto second = c.read_argument();
      if (!first || !second) return;
      const HelperCall first_call = helper_call(*first);
      const HelperCall second_call = helper_call(*second);
      d.handover = handover;
      d.first = first_call.name;
      d.first_given = first_call.given;
      d.second = second_call.name;
      d.second_given = second_call.given;
    };
    if (one_of(word, kIfStar)) {
      if (d.shape.empty()) branches(Handover::IfStar);
    } else if (word == "\\IfBooleanTF") {
      // A document command's star test: `\IfBooleanTF{#1}{starred}{plain}`.
      if (d.shape.empty() && c.read_argument()) branches(Handover::IfStar);
    } else if (one_of(word, kIfNextChar)) {
      if (c.accept(SyntaxKind::L_BRACKET)) branches(Handover::IfNextBracket);
    } else if (one_of(word, kTestOpt) || word == "\\@protected@testopt") {
      if (word == "\\@protected@testopt" && !c.read_argument()) return;
      const auto target = c.read_argument();
      if (!target || !d.shape.empty()) return;
      const HelperCall call = helper_call(*target);
      d.handover = Handover::TestOpt;
      d.first = call.name;
      d.first_given = call.given;
    } else if (d.shape.empty() && all_trivia(b.subspan(c.position()))) {
      d.handover = Handover::Alias;
      d.first = name_of(*t);
    }
  }

  TokenCursor cursor_;
  std::vector<Definition> found_;
};

} // namespace

std::vector<Definition> scan_definitions(std::string text, SourceMode mode) {
  const std::vector<Token> tokens = lex_source(std::move(text), mode);
  return Scanner(tokens).run();
}

std::vector<std::string> scan_primitives(std::string text) {
  const std::vector<Token> tokens = lex_source(std::move(text), SourceMode::Expl3Code);
  std::vector<std::string> names;
  TokenCursor cursor(tokens);
  while (!cursor.at_end()) {
    const Token* t = cursor.current();
    cursor.advance();
    if (t->kind != SyntaxKind::CONTROL_WORD ||
        std::string_view(t->text) != "\\__kernel_primitive:NN")
      continue;
    const Token* name = cursor.next_significant();
    if (name == nullptr || name->kind != SyntaxKind::CONTROL_WORD) continue;
    cursor.advance();
    names.push_back(name_of(*name));
  }
  return names;
}

} // namespace quorvel::tools::gen_data
