// The definition scan: walks the lexer's tokens of a source and reads each definition command
// (\def, \newcommand, \NewDocumentCommand, \let, \DeclareMathOperator, ...) with the name it
// defines and the arguments it declares.
#include "arg_spec.hpp"
#include "body.hpp"
#include "definition.hpp"
#include "source_text.hpp"
#include "token_cursor.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::tools::gen_data {

namespace {

using namespace std::string_view_literals;

// The form of what follows a declarator word. Many words share one form: declarator_of maps a word
// to its Declarator, and Scanner::read_definition picks the reading method by it. A new word with
// a known form needs just a row in kDeclarators, while a new form also needs a case in that
// switch.
enum class Declarator : std::uint8_t {
  Def,            // \def\name<parameter text>{body}, \cs_new:Npn and kin
  ExpandedDef,    // \edef, \xdef, \cs_new:Npx: the body is expanded when defined
  NameDef,        // \@namedef{name}<parameter text>{body}, \csdef
  ExplDef,        // \cs_new:Nn\name:nn{body}: one argument per letter of the signature
  Let,            // \let\name\target, \NewCommandCopy, \cs_new_eq:NN
  NewCommand,     // \newcommand*\name[n][default]{body}
  TextCommand,    // \DeclareTextCommand{\name}{encoding}[n][default]{body}
  DocumentCmd,    // \NewDocumentCommand\name{spec}{body}
  Register,       // \newlength\name, \chardef\name: registers and numbers
  Font,           // \DeclareFixedFont\name, \newfont\name: font selectors
  TeXFont,        // \font\name=file: a font selector; \font alone is the current font
  Symbol,         // \DeclareMathOperator\name, \DeclareMathSymbol\name: symbols
  OneArgument,    // accents and alphabets: \DeclareMathAccent\name, \DeclareTextFontCommand\name
  NewIf,          // \newif\ifname: \ifname, \nametrue, \namefalse
  PairedDelim,    // \DeclarePairedDelimiter\name{left}{right}: \name[size]{content}
  PairedDelimX,   // \DeclarePairedDelimiterX\name[n]...: \name[size] and n groups
  CiteCommand,    // biblatex's \DeclareCiteCommand{\name}: \name[prenote][postnote]{keys}
  NewEnvironment, // \newenvironment{name}[n][default]{begin}{end}
  DocumentEnv,    // \NewDocumentEnvironment{name}{spec}{begin}{end}
  VerbatimEnv,    // \lstnewenvironment{name}[n][default]{..}{..}, \DefineVerbatimEnvironment
  TcbListing,     // \newtcblisting[init]{name}[n][default]{options}
  TcbListingSpec, // \DeclareTCBListing[init]{name}{spec}{options} and kin
  NewMinted,      // \newminted[env]{language}{options}: env, or `{language}code`
};

// The word keeps its backslash, so that it compares directly with the text of a control word
// token.
struct DeclaratorWord {
  std::string_view word;
  Declarator declarator;
};

// Searched from the front by declarator_of. The expl3 \def kin are not listed here, because their
// many variants are recognised by prefix and suffix instead.
constexpr DeclaratorWord kDeclarators[] = {
    {"\\def", Declarator::Def},
    {"\\gdef", Declarator::Def},
    {"\\edef", Declarator::ExpandedDef},
    {"\\xdef", Declarator::ExpandedDef},
    {"\\@namedef", Declarator::NameDef},
    {"\\csdef", Declarator::NameDef},
    {"\\csgdef", Declarator::NameDef},
    {"\\csedef", Declarator::NameDef},
    {"\\csxdef", Declarator::NameDef},
    {"\\let", Declarator::Let},
    {"\\tex_let:D", Declarator::Let},
    {"\\tex_def:D", Declarator::Def},
    {"\\tex_gdef:D", Declarator::Def},
    {"\\tex_edef:D", Declarator::ExpandedDef},
    {"\\tex_xdef:D", Declarator::ExpandedDef},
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
    {"\\DeclareMathOperator", Declarator::Symbol},
    {"\\DeclareMathSymbol", Declarator::Symbol},
    {"\\DeclareMathDelimiter", Declarator::Symbol},
    {"\\DeclareTextSymbol", Declarator::Symbol},
    {"\\DeclareTextSymbolDefault", Declarator::Symbol},
    {"\\DeclareOldFontCommand", Declarator::Symbol},
    {"\\DeclareFixedFont", Declarator::Font},
    {"\\newfont", Declarator::Font},
    {"\\font", Declarator::TeXFont},
    {"\\newlength", Declarator::Register},
    {"\\newcount", Declarator::Register},
    {"\\newdimen", Declarator::Register},
    {"\\newskip", Declarator::Register},
    {"\\newmuskip", Declarator::Register},
    {"\\newtoks", Declarator::Register},
    {"\\newbox", Declarator::Register},
    {"\\newsavebox", Declarator::Register},
    {"\\newread", Declarator::Register},
    {"\\newwrite", Declarator::Register},
    {"\\newlanguage", Declarator::Register},
    {"\\newinsert", Declarator::Register},
    {"\\newfam", Declarator::Register},
    {"\\chardef", Declarator::Register},
    {"\\mathchardef", Declarator::Register},
    {"\\countdef", Declarator::Register},
    {"\\dimendef", Declarator::Register},
    {"\\skipdef", Declarator::Register},
    {"\\muskipdef", Declarator::Register},
    {"\\toksdef", Declarator::Register},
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
    {"\\newenvironment", Declarator::NewEnvironment},
    {"\\renewenvironment", Declarator::NewEnvironment},
    {"\\provideenvironment", Declarator::NewEnvironment},
    {"\\NewDocumentEnvironment", Declarator::DocumentEnv},
    {"\\RenewDocumentEnvironment", Declarator::DocumentEnv},
    {"\\ProvideDocumentEnvironment", Declarator::DocumentEnv},
    {"\\DeclareDocumentEnvironment", Declarator::DocumentEnv},
    {"\\lstnewenvironment", Declarator::VerbatimEnv},
    {"\\DefineVerbatimEnvironment", Declarator::VerbatimEnv},
    {"\\newtcblisting", Declarator::TcbListing},
    {"\\renewtcblisting", Declarator::TcbListing},
    {"\\DeclareTCBListing", Declarator::TcbListingSpec},
    {"\\NewTCBListing", Declarator::TcbListingSpec},
    {"\\RenewTCBListing", Declarator::TcbListingSpec},
    {"\\ProvideTCBListing", Declarator::TcbListingSpec},
    {"\\newminted", Declarator::NewMinted},
};

// Matches whole words, backslash included. Nothing means that the word is not a built-in
// declarator; run() then still looks among the names that the source itself has \let to \def or
// its kin.
std::optional<Declarator> declarator_of(std::string_view word) {
  // expl3's \def: \cs_new:Npn, \cs_set_protected_nopar:Npx, \cs_gset:Npe, ...; and the forms
  // that take their parameters from the signature: \cs_new:Nn, \cs_set_protected:Nx, ...
  if (word.starts_with("\\cs_new") || word.starts_with("\\cs_set") ||
      word.starts_with("\\cs_gset")) {
    // The colon is part of each suffix, so the test looks at the complete signature:
    // `\cs_set_protected:Npn` is a Def, while `\cs_new_eq:NN` shares the prefix, matches no suffix
    // and falls through to its row in the table as a Let.
    if (word.ends_with(":Npn")) return Declarator::Def;
    if (word.ends_with(":Npx") || word.ends_with(":Npe")) return Declarator::ExpandedDef;
    if (word.ends_with(":Nn") || word.ends_with(":Nx") || word.ends_with(":Ne"))
      return Declarator::ExplDef;
  }
  for (const DeclaratorWord& d : kDeclarators) {
    if (d.word == word) return d.declarator;
  }
  return std::nullopt;
}

// The names a \let to which leaves a command undefined.
constexpr std::string_view kUndefined[] = {"\\relax", "\\undefined", "\\@undefined", "\\@nil"};

// The commands a \let to which makes a new name for \def (listings' \lst@UserCommand).
constexpr std::string_view kDefWords[] = {"\\def", "\\gdef", "\\edef", "\\xdef"};

// Taking the array by reference lets the compiler deduce N, so the word lists may have different
// lengths.
template <std::size_t N>
bool one_of(std::string_view word, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// Accepts null, so that the result of a lookup that may find no token can be passed straight in.
bool is_command(const Token* t) {
  return t != nullptr &&
         (t->kind == SyntaxKind::CONTROL_WORD || t->kind == SyntaxKind::CONTROL_SYMBOL);
}

// Drops the backslash, so the token must be a control sequence. The name is copied into a string
// of its own and does not depend on the token afterwards.
std::string name_of(const Token& t) {
  return std::string(t.text().substr(1));
}

// The parameter a `#`, `##`, ... run refers to when a digit word follows it: the digit, and
// whether the word is that digit alone.
struct ParameterRef {
  // From 1 to 9, as TeX allows no other parameter numbers.
  int number;
  // False for `#1abc`, where the digit and the letters after it are one word: those letters are
  // then a delimiter.
  bool bare;
};

// Expects i on a hash. Definitions inside a body double their hashes (`##1`), so a run of hashes
// of whatever length counts as one. On success i is left on the digit word and the caller has to
// step over it.
std::optional<ParameterRef> parameter_after_hashes(Tokens tokens, std::size_t& i) {
  while (i < tokens.size() && tokens[i].kind == SyntaxKind::HASH)
    ++i;
  if (i >= tokens.size() || tokens[i].kind != SyntaxKind::WORD) return std::nullopt;
  const std::string_view word = tokens[i].text();
  if (word.empty() || word[0] < '1' || word[0] > '9') return std::nullopt;
  return ParameterRef{word[0] - '0', word.size() == 1};
}

// Whether a parameter text has `[#n]` at i: an optional argument.
bool bracket_parameter(Tokens p, std::size_t i) {
  // The pattern is four tokens long, hence the bound on i + 3; a caller that finds it moves on by
  // 4.
  return i + 3 < p.size() && p[i].kind == SyntaxKind::L_BRACKET &&
         p[i + 1].kind == SyntaxKind::HASH && p[i + 2].kind == SyntaxKind::WORD &&
         p[i + 2].text().size() == 1 && p[i + 3].kind == SyntaxKind::R_BRACKET;
}

// The number of arguments an expl3 function takes: the letters of its signature.
std::size_t signature_arguments(std::string_view name) {
  // The signature is what follows the last colon; a name without a colon has none and takes no
  // arguments. For `foo:nnTF` the letters n, n, T and F give 4.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return 0;
  std::size_t n = 0;
  for (char c : name.substr(colon + 1)) {
    if (std::string_view("NncVvoxefTFpw").find(c) != std::string_view::npos) ++n;
  }
  return n;
}

// Holds the cursor and the state that the reading methods share. A reading method starts with the
// cursor right after the declarator and appends what it finds to found_; it need not tidy up the
// cursor, because run() puts it back. An instance is good for one run(), which moves the results
// out.
class Scanner {
public:
  Scanner(Tokens tokens, bool expl_syntax) : cursor_(tokens), expl_syntax_(expl_syntax) {}

  // Goes over the tokens once and tries a definition at each declarator. Since the scan resumes
  // right after the declarator and not after the body, definitions inside bodies are found too,
  // and found_ ends up in the order of the declarators.
  std::vector<Definition> run() {
    while (!cursor_.at_end()) {
      const Token* t = cursor_.current();
      cursor_.advance();
      if (t->kind != SyntaxKind::CONTROL_WORD) continue;
      const std::string_view word = t->text();
      // The source is already split into tokens at this point, so the switch does not change how
      // names are read. It only sets the flag that later definitions carry.
      if (word == "\\ExplSyntaxOn" || word == "\\ProvidesExplPackage" ||
          word == "\\ProvidesExplClass" || word == "\\ProvidesExplFile") {
        expl_syntax_ = true;
        continue;
      }
      if (word == "\\ExplSyntaxOff") {
        expl_syntax_ = false;
        continue;
      }
      auto declarator = declarator_of(word);
      if (!declarator) {
        // The built-in table is asked first, so a local name can add a declarator but not change
        // the meaning of a listed one. An entry takes effect from its \let onwards.
        const auto local = local_declarators_.find(std::string(word));
        if (local == local_declarators_.end()) continue;
        declarator = local->second;
      }
      // Bodies define commands too (TikZ installs \draw inside one): the scan goes on right
      // after the declarator whether or not it read a definition.
      const std::size_t after = cursor_.position();
      // body_end_ is the position just past a body. In `\def\a\def` the body is the single token 2
      // and body_end_ is 3; the second \def gives after = 3, so the comparison must include
      // equality to see it as nested. At the start body_end_ is 0 and after is at least 1, so
      // nothing counts as nested.
      nested_ = after <= body_end_;
      const std::size_t first = found_.size();
      // Remembers how far this body reaches. An alias is left out because its body is a target and
      // not a stretch of code to look into, and environments are left out as well. A definition
      // that ends inside a body already being tracked changes nothing, so within_ goes on naming
      // the outermost definition.
      if (read_definition(*declarator) && found_.size() > first && !found_[first].body.empty() &&
          found_[first].kind != DefinitionKind::Alias && !found_[first].environment &&
          cursor_.position() > body_end_) {
        if (!nested_) within_ = found_[first].name;
        body_end_ = cursor_.position();
      }
      cursor_.seek(after);
    }
    // found_ is a member, so it would be copied without the explicit move.
    return std::move(found_);
  }

private:
  // Reads the definition that a declarator starts; false when it is not one this scan
  // understands. Leaves the cursor anywhere.
  bool read_definition(Declarator declarator) {
    // There is no default label, so that a compiler can warn when a new Declarator has no case
    // here.
    switch (declarator) {
    case Declarator::Def:
    case Declarator::ExpandedDef: {
      const auto name = defined_name();
      if (!name) return false;
      return read_parameters_and_body(*name, declarator == Declarator::ExpandedDef);
    }
    case Declarator::NameDef:
      return read_name_def();
    case Declarator::ExplDef:
      return read_expl_def();
    case Declarator::Let:
      return read_let();
    case Declarator::NewCommand:
      return read_new_command(false);
    case Declarator::TextCommand:
      return read_new_command(true);
    case Declarator::DocumentCmd:
      return read_document_command();
    case Declarator::Register:
    case Declarator::Font:
    case Declarator::Symbol:
    case Declarator::OneArgument: {
      // The starred form, as in `\DeclareMathOperator*`, takes the same arguments and defines the
      // same kind of name.
      cursor_.accept(SyntaxKind::WORD, "*");
      const auto name = defined_name();
      if (!name) return false;
      // Accents and alphabets share the kind Symbol with plain symbols; the shape alone tells them
      // apart, "R" against an empty one.
      const DefinitionKind kind = declarator == Declarator::Register ? DefinitionKind::Register
                                  : declarator == Declarator::Font   ? DefinitionKind::Font
                                                                     : DefinitionKind::Symbol;
      add_plain(*name, declarator == Declarator::OneArgument ? "R" : "", kind);
      return true;
    }
    case Declarator::TeXFont: {
      const auto name = defined_name();
      const Token* next = cursor_.next_significant();
      // A word has to follow the name, as in `\font\name=file`. Without this check a mention of
      // the current font that happens to stand before another command would define that command.
      if (!name || next == nullptr || next->kind != SyntaxKind::WORD) return false;
      add_plain(*name, "", DefinitionKind::Font);
      return true;
    }
    case Declarator::NewIf:
      return read_new_if();
    case Declarator::NewEnvironment:
    case Declarator::DocumentEnv:
    case Declarator::VerbatimEnv:
    case Declarator::TcbListing:
    case Declarator::TcbListingSpec:
    case Declarator::NewMinted:
      return read_environment(declarator);
    case Declarator::PairedDelim: {
      const auto name = defined_name();
      if (!name) return false;
      add_plain(*name, "OR", DefinitionKind::Special);
      return true;
    }
    case Declarator::PairedDelimX: {
      const auto name = defined_name();
      if (!name) return false;
      const auto count = argument_count();
      if (!count) return false;
      // The optional size comes first, then the counted groups: `[2]` gives "ORR". Without a count
      // the shape is "O".
      add_plain(*name, "O" + Shape(*count, 'R'), DefinitionKind::Special);
      return true;
    }
    case Declarator::CiteCommand: {
      cursor_.accept(SyntaxKind::WORD, "*");
      const auto name = defined_name();
      if (!name) return false;
      add_plain(*name, "OOR", DefinitionKind::Special);
      return true;
    }
    }
    return false;
  }

  // The command a declarator names: `\name`, `{\name}`, or `\csname name\endcsname` with a
  // constant name.
  std::optional<std::string> defined_name() {
    // A bare control sequence is consumed at once. Otherwise a group is tried, and when that does
    // not hold a name the cursor goes back to where the attempt began.
    const Token* t = cursor_.next_significant();
    if (is_command(t)) {
      cursor_.advance();
      // Without this step `\def\csname foo\endcsname` would define a command called csname instead
      // of foo.
      if (t->text() == "\\csname") return csname_name();
      return name_of(*t);
    }
    const std::size_t start = cursor_.position();
    if (const auto group = cursor_.read_group()) {
      const Token* inner = first_significant(*group);
      std::size_t significant = 0;
      // The group must hold the command and nothing else but trivia: `{\name }` counts 1 and is
      // accepted, `{\name x}` counts 2 and is refused.
      for (const Token& u : *group)
        significant += syntax::is_trivia(u.kind) ? 0 : 1;
      if (is_command(inner) && significant == 1) return name_of(*inner);
    }
    cursor_.seek(start);
    return std::nullopt;
  }

  // Called with the cursor after \csname; reads up to \endcsname. Just words and spaces make a
  // constant name. A hash or another control sequence, as in `\csname foo#1\endcsname`, means the
  // name is computed when the code runs, so there is nothing to record.
  std::optional<std::string> csname_name() {
    std::string name;
    while (const Token* t = cursor_.current()) {
      cursor_.advance();
      if (t->text() == "\\endcsname") {
        if (name.empty()) return std::nullopt;
        return name;
      }
      if (t->kind == SyntaxKind::WHITESPACE) {
        // Spaces are part of a name built by \csname, so `foo bar` stays two words. Leading ones
        // are dropped.
        if (!name.empty()) name += ' ';
        continue;
      }
      if (t->kind != SyntaxKind::WORD) return std::nullopt;
      name += t->text();
    }
    return std::nullopt;
  }

  // `[n]` with n from 0 to 9; 0 when there is no bracket group.
  std::optional<int> argument_count() {
    // Zero and nothing are different answers: a missing bracket means no arguments, and the cursor
    // goes back so that the next read starts at the same place. A bracket with other content, such
    // as `[10]` or `[\n]`, is no valid count, and nothing is returned. `[ 2 ]` gives 2, since
    // spaces are removed first.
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

  // The name stands as plain text in a group, without a backslash. After it the syntax is that of
  // \def, so the rest is left to read_parameters_and_body. A name with a parameter or a command in
  // it, such as `{foo#1}`, is computed and is refused.
  bool read_name_def() {
    const auto group = cursor_.read_group();
    if (!group) return false;
    std::string name;
    for (const Token& t : *group) {
      if (t.kind == SyntaxKind::WHITESPACE && !name.empty()) {
        name += ' ';
      } else if (t.kind == SyntaxKind::WORD) {
        name += t.text();
      } else if (t.kind != SyntaxKind::WHITESPACE) {
        return false;
      }
    }
    if (name.empty()) return false;
    return read_parameters_and_body(name, false);
  }

  // \cs_new:Nn \name:nn {body}: the parameters are the signature's arguments.
  bool read_expl_def() {
    const auto name = defined_name();
    if (!name) return false;
    const auto b = cursor_.read_group();
    if (!b) return false;
    // TeX has at most nine parameters, so a longer signature is cut there. For `\foo:nn` n is 2:
    // the shape becomes "RR" and the slots 0 and 1.
    const std::size_t n = std::min<std::size_t>(signature_arguments(*name), 9);
    std::vector<std::int8_t> slots;
    for (std::size_t i = 0; i < n; ++i)
      slots.push_back(static_cast<std::int8_t>(i));
    add(*name, Shape(n, 'R'), std::move(slots), read_body(*b), DefinitionKind::Macro);
    return true;
  }

  // A \def's parameter text up to its body: `#1#2` are brace arguments, `[#1]` an optional
  // one, and a last parameter that runs up to the body's brace (`#1#{`) takes what stands
  // before a group, which is an optional argument (`\textcolor[rgb]{...}`). A parameter that
  // ends at some other delimiter makes a command that takes no groups the catalogue can
  // describe.
  bool read_parameters_and_body(const std::string& name, bool expanded) {
    // Works in three steps: collect the parameter text with the spaces that TeX skips removed,
    // sort it into letters of the shape, then read the body. A false result records nothing, while
    // a delimited command is recorded without a shape and gives true.
    Shape shape;
    std::vector<std::int8_t> slots;
    bool delimited = false;
    // Spaces delimit parameters (`\def\zap@space#1 #2{`), except where TeX skips them: right
    // after the name or another control word, and the line end a comment removes.
    std::vector<Token> parameter_text;
    bool skip_space = true;
    while (const Token* t = cursor_.current()) {
      if (t->kind == SyntaxKind::L_BRACE) break;
      // The enclosing group closes before a body opens, so this declarator is just mentioned here
      // and defines nothing.
      if (t->kind == SyntaxKind::R_BRACE) return false;
      cursor_.advance();
      if (t->kind == SyntaxKind::COMMENT) {
        skip_space = true;
        continue;
      }
      if (t->kind == SyntaxKind::WHITESPACE || t->kind == SyntaxKind::NEWLINE) {
        if (!skip_space) parameter_text.push_back(*t);
        // A run of spaces and line ends counts as one space, so after the first the others are
        // skipped.
        skip_space = true;
        continue;
      }
      // TeX drops spaces after a control word but keeps them after other tokens, where they
      // delimit.
      skip_space = t->kind == SyntaxKind::CONTROL_WORD;
      parameter_text.push_back(*t);
    }
    if (cursor_.at_end()) return false;
    Tokens p(parameter_text);
    // `#` right before the body's brace: the last parameter ends at that brace.
    const bool up_to_brace = p.size() >= 2 && p.back().kind == SyntaxKind::HASH &&
                             p[p.size() - 2].kind == SyntaxKind::WORD;
    // Removes the closing hash so that the loop sees ordinary parameters. `#1#2#{` becomes `#1#2`:
    // #1 gives R, and #2, after which i equals p.size(), gives O, so the shape is "RO".
    if (up_to_brace) p = p.first(p.size() - 1);
    for (std::size_t i = 0; i < p.size() && !delimited;) {
      if (p[i].kind == SyntaxKind::HASH) {
        const auto ref = parameter_after_hashes(p, i);
        // A hash without a digit from 1 to 9 after it is not a parameter this reading can place.
        if (!ref) {
          delimited = true;
          break;
        }
        // Steps over the digit word, so that i is now at whatever ends the parameter.
        ++i;
        // Undelimited when the text ends or another parameter follows. `#1[#2]` ends #1 at the
        // bracket, but its callers give #1 as a group: it counts as a group.
        const bool undelimited =
            ref->bare && (i == p.size() || (p[i].kind == SyntaxKind::HASH && i + 1 < p.size()) ||
                          bracket_parameter(p, i));
        // The loop condition ends the loop after this round. The shape and slots gathered so far
        // are dropped, because the delimited case below does not use them.
        if (!undelimited) delimited = true;
        slots.push_back(static_cast<std::int8_t>(shape.size()));
        shape += up_to_brace && i == p.size() ? 'O' : 'R';
        continue;
      }
      // For `[#1]#2` this adds O for the first four tokens and the branch above then adds R,
      // giving "OR" with the slots 0 and 1.
      if (bracket_parameter(p, i)) {
        slots.push_back(static_cast<std::int8_t>(shape.size()));
        shape += 'O';
        i += 4;
        continue;
      }
      // Any other token, such as the parenthesis in `\def\name(#1)`, is text that a call has to
      // repeat.
      delimited = true;
    }
    // The body is read before the delimited case is handled, so that a definition without a body
    // is not recorded in either case.
    const auto b = body();
    if (!b) return false;
    if (delimited) {
      Definition d;
      d.name = name;
      // The shape stays empty here, so this flag is what sets such a command apart from one that
      // takes no arguments.
      d.delimited = true;
      d.expl_syntax = expl_syntax_;
      d.nested = nested_;
      if (nested_) d.within = within_;
      found_.push_back(std::move(d));
      return true;
    }
    add(name, std::move(shape), std::move(slots), read_body(*b, expanded), DefinitionKind::Macro);
    return true;
  }

  // Reads `\let\a\b`, `\let\a=\b` and the copy commands' `{\a}{\b}`. The result is an alias whose
  // body is one Command item naming the target. When the target is a character the body stays
  // empty, and for one of kUndefined the body is empty too and reset is set.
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
    d.kind = DefinitionKind::Alias;
    d.expl_syntax = expl_syntax_;
    d.nested = nested_;
    if (nested_) d.within = within_;
    if (is_command(target)) {
      if (one_of(target->text(), kUndefined)) {
        d.reset = true;
      } else {
        BodyItem item;
        item.kind = BodyItem::Kind::Command;
        item.name = name_of(*target);
        d.body.push_back(std::move(item));
        // From here on the new name reads like the \def it stands for: after `\let\a\gdef`, the
        // text `\a\b#1{...}` defines b with the shape "R". The key has its backslash because run()
        // looks words up by their full text.
        if (one_of(target->text(), kDefWords))
          local_declarators_["\\" + *name] =
              target->text() == "\\edef" || target->text() == "\\xdef" ? Declarator::ExpandedDef
                                                                       : Declarator::Def;
      }
    }
    found_.push_back(std::move(d));
    return true;
  }

  // Reads the name, then `[n]`, the default and the body in that order. With text_command set, the
  // group with the encoding stands between the name and the count and must be there.
  bool read_new_command(bool text_command) {
    while (cursor_.next_is(SyntaxKind::WORD)) {
      const std::string_view w = cursor_.current()->text();
      // A word with any other character is not a mark of this kind. It is left in place, and the
      // search for the name then fails on it.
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
    // A default makes the first argument optional: `[2][x]` gives "OR", or "KR" when the default
    // looks like key-value content. Without arguments a default has no meaning, so the bracket is
    // given back.
    if (const auto default_value = cursor_.read_bracket(); default_value && *count > 0) {
      shape[0] = looks_like_keyval(text_of(*default_value)) ? 'K' : 'O';
    } else {
      cursor_.seek(start);
    }
    std::vector<std::int8_t> slots;
    for (int i = 0; i < *count; ++i)
      slots.push_back(static_cast<std::int8_t>(i));
    const auto b = body();
    if (!b) return false;
    add(*name, std::move(shape), std::move(slots), read_body(*b), DefinitionKind::Command);
    return true;
  }

  // The argument specification decides the shape here, not a count. Nothing is recorded when it
  // cannot be parsed or the body is missing.
  bool read_document_command() {
    const auto name = defined_name();
    if (!name) return false;
    const auto spec = cursor_.read_group();
    if (!spec) return false;
    std::string spec_text;
    for (const Token& t : *spec) {
      // Comments are left out because their letters would otherwise be parsed as argument types.
      if (t.kind != SyntaxKind::COMMENT) spec_text += t.text();
    }
    const auto args = parse_document_command_args(spec_text);
    const auto b = body();
    if (!b || !args) return false;
    if (args->verbatim) {
      Definition d;
      d.name = *name;
      d.kind = DefinitionKind::Command;
      // Recorded without a shape or body, so that the name is known as one whose arguments cannot
      // be described rather than as one without a definition.
      d.omit = true;
      d.nested = nested_;
      if (nested_) d.within = within_;
      found_.push_back(std::move(d));
      return true;
    }
    // A parameter and a letter of the shape need not line up: in the specification `s m` the star
    // is #1 and has no letter, so its slot is -1, and #2 has slot 0.
    std::vector<std::int8_t> slots;
    for (int i : args->shape_index)
      slots.push_back(static_cast<std::int8_t>(i));
    add(*name, args->shape, std::move(slots), read_body(*b), DefinitionKind::Command);
    // add() has just put the definition at the back, so the flag must be set before anything else
    // is appended.
    found_.back().complete = true;
    return true;
  }

  // The trimmed text of a group that names an environment; nothing for an empty or computed
  // name.
  std::optional<std::string> environment_name() {
    // A parameter or a control word in the group means that the name is known only when the
    // surrounding code runs, so no name is returned.
    const auto group = cursor_.read_group();
    if (!group) return std::nullopt;
    std::string name;
    for (const Token& t : *group) {
      if (t.kind == SyntaxKind::WORD ||
          (t.kind == SyntaxKind::CONTROL_SYMBOL && t.text() == "\\*")) {
        name += t.text();
      } else if (t.kind != SyntaxKind::WHITESPACE && t.kind != SyntaxKind::NEWLINE) {
        return std::nullopt;
      }
    }
    if (name.empty() || name.find_first_of("#{}\\") != std::string::npos) return std::nullopt;
    return name;
  }

  // The shape of `[n][default]` after a name; nothing when there is no valid count.
  std::optional<Shape> counted_shape() {
    // Follows the same rule for the default as read_new_command: `[3][x]` gives "ORR". The cursor
    // ends after the last bracket that was used, which is where the begin code is expected.
    const auto count = argument_count();
    if (!count) return std::nullopt;
    Shape shape(static_cast<std::size_t>(*count), 'R');
    const std::size_t start = cursor_.position();
    if (const auto default_value = cursor_.read_bracket(); default_value && *count > 0) {
      shape[0] = looks_like_keyval(text_of(*default_value)) ? 'K' : 'O';
    } else {
      cursor_.seek(start);
    }
    return shape;
  }

  // An environment declarator: the environment's name, its arguments, and for
  // \newenvironment and \NewDocumentEnvironment its begin code as the body.
  bool read_environment(Declarator declarator) {
    cursor_.accept(SyntaxKind::WORD, "*");
    if (declarator == Declarator::TcbListing || declarator == Declarator::TcbListingSpec ||
        declarator == Declarator::NewMinted) {
      const std::size_t start = cursor_.position();
      const auto init = cursor_.read_bracket();
      if (declarator == Declarator::NewMinted && init) {
        // \newminted[env]{language}{options}
        const Token* inner = first_significant(*init);
        if (inner == nullptr || inner->kind != SyntaxKind::WORD) return false;
        add_environment(std::string(inner->text()), "O", {}, true);
        return true;
      }
      // These declarators may go without the bracket; the cursor then returns to where the name is
      // expected. The initial options of a listing are read and not used.
      if (!init) cursor_.seek(start);
    }
    auto name = environment_name();
    if (!name) return false;
    switch (declarator) {
    case Declarator::NewMinted:
      // Without an explicit name the environment is called after the language:
      // `\newminted{python}{...}` makes pythoncode.
      add_environment(*name + "code", "O", {}, true);
      return true;
    case Declarator::VerbatimEnv:
    case Declarator::TcbListing: {
      const auto shape = counted_shape();
      // A missing or invalid count still records the environment, with an empty shape, because the
      // fact that its body is verbatim matters on its own. The \newenvironment case below gives up
      // instead.
      add_environment(*name, shape ? *shape : Shape(), {}, true);
      return true;
    }
    case Declarator::TcbListingSpec:
    case Declarator::DocumentEnv: {
      const auto spec = cursor_.read_group();
      if (!spec) return false;
      std::string spec_text;
      for (const Token& t : *spec) {
        if (t.kind != SyntaxKind::COMMENT) spec_text += t.text();
      }
      const auto args = parse_document_command_args(spec_text);
      // A specification that cannot be parsed, or that holds a verbatim argument, leaves the shape
      // empty but keeps the environment.
      const Shape shape = args && !args->verbatim ? args->shape : Shape();
      if (declarator == Declarator::TcbListingSpec) {
        add_environment(*name, shape, {}, true);
        return true;
      }
      const auto begin = cursor_.read_group();
      if (!begin) return false;
      add_environment(*name, shape, read_body(*begin), false);
      return true;
    }
    default: {
      const auto shape = counted_shape();
      if (!shape) return false;
      const auto begin = cursor_.read_group();
      if (!begin) return false;
      add_environment(*name, *shape, read_body(*begin), false);
      return true;
    }
    }
  }

  // The slots are left empty, so parameters in the begin code are not tied to letters of the
  // shape. Both flags are set on the entry that add() has just appended.
  void add_environment(std::string name, Shape shape, Body begin, bool verbatim_body) {
    add(std::move(name), std::move(shape), {}, std::move(begin), DefinitionKind::Command);
    found_.back().environment = true;
    found_.back().verbatim_body = verbatim_body;
  }

  // `\newif\ifdraft` defines three names: ifdraft, drafttrue and draftfalse. The name must have
  // something after its `if`, else the other two would be plain true and false. None of the three
  // has a body, so run() does not extend body_end_.
  bool read_new_if() {
    const auto name = defined_name();
    if (!name || !name->starts_with("if") || name->size() <= 2) return false;
    const std::string stem = name->substr(2);
    add_plain(*name, "", DefinitionKind::Flag);
    add_plain(stem + "true", "", DefinitionKind::Flag);
    add_plain(stem + "false", "", DefinitionKind::Flag);
    return true;
  }

  // For definitions whose shape follows from the declarator alone: no body and no slots. Like
  // add(), it copies expl_syntax_, nested_ and within_ as they are now, so it has to run while
  // run() is still at the declarator concerned.
  void add_plain(std::string name, Shape shape, DefinitionKind kind) {
    Definition d;
    d.name = std::move(name);
    d.shape = std::move(shape);
    d.kind = kind;
    d.expl_syntax = expl_syntax_;
    d.nested = nested_;
    if (nested_) d.within = within_;
    found_.push_back(std::move(d));
  }

  // For definitions with a body that can be examined. The slots say which letter of the shape each
  // parameter in that body stands for, so the two must come from the same reading.
  void add(std::string name, Shape shape, std::vector<std::int8_t> slots, Body b,
           DefinitionKind kind) {
    Definition d;
    d.name = std::move(name);
    d.shape = std::move(shape);
    d.parameter_slot = std::move(slots);
    d.body = std::move(b);
    d.kind = kind;
    d.expl_syntax = expl_syntax_;
    d.nested = nested_;
    if (nested_) d.within = within_;
    found_.push_back(std::move(d));
  }

  TokenCursor cursor_;
  bool expl_syntax_;
  bool nested_ = false;      // the declarator stands inside an earlier definition's body
  // A token position that only grows, as run() sets it just when the cursor has gone beyond it.
  std::size_t body_end_ = 0; // where the bodies read so far end
  // Meaningful only while nested_ is true; outside a body it still holds the last name and is not
  // copied.
  std::string within_;       // the outermost definition whose body that is
  // Filled by read_let and read by run(). The keys include the backslash.
  std::unordered_map<std::string, Declarator> local_declarators_;
  std::vector<Definition> found_;
};

} // namespace

// The tokens are kept in a local variable because the scanner works on a view of them and they
// must last until run() returns. Source in expl3 code mode starts with the syntax flag on, without
// waiting for an \ExplSyntaxOn.
std::vector<Definition> scan_definitions(std::string text, SourceMode mode) {
  const std::vector<Token> tokens = lex_source(text, mode);
  return Scanner(tokens, mode == SourceMode::Expl3Code).run();
}

// Finds the uses of \__kernel_primitive:NN and takes the first name after each. The lists are not
// marked in the source, so their borders are inferred from the order of the names, which makes the
// result depend on reading them in source order.
std::vector<Primitive> scan_primitives(std::string text) {
  const std::vector<Token> tokens = lex_source(text, SourceMode::Expl3Code);
  std::vector<Primitive> names;
  int list = 1;
  std::string previous;
  TokenCursor cursor(tokens);
  while (!cursor.at_end()) {
    const Token* t = cursor.current();
    cursor.advance();
    if (t->kind != SyntaxKind::CONTROL_WORD || t->text() != "\\__kernel_primitive:NN") continue;
    const Token* name = cursor.next_significant();
    // Skips uses that are not followed by a control word. A primitive that is a control symbol,
    // such as `\-`, is passed over as well and takes no part in the ordering.
    if (name == nullptr || name->kind != SyntaxKind::CONTROL_WORD) continue;
    cursor.advance();
    // Compared in lower case because capitals come first by byte value: `Z` is 90 and `a` is 97,
    // so a capitalised name in the middle of a list would look like the start of a new one.
    std::string lower = name_of(*name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // After `year`, a name such as `botmarks` is smaller and moves list from 1 to 2. An equal name
    // does not, and neither does the first one, since no string is smaller than the empty
    // previous.
    if (lower < previous) ++list; // the alphabetical order starts again: the next engine's list
    previous = std::move(lower);
    // The name is stored in its original spelling; the lower-case form serves the comparison
    // alone.
    names.push_back(Primitive{name_of(*name), list <= 2});
  }
  return names;
}

} // namespace quorvel::tools::gen_data
