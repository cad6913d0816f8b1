#include "semantic/define/scan_signatures.hpp"

#include "semantic/define/arity.hpp"
#include "semantic/define/builtin_roles.hpp"
#include "semantic/define/catcode_reach.hpp"
#include "semantic/define/definition_finder.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/definition_shape.hpp"
#include "semantic/define/document_text.hpp"
#include "semantic/define/text_scan.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <optional>
#include <string>

namespace quorvel::semantic::define {

namespace {

CommandSignature plain_command(std::vector<ArgSpec> args) {
  CommandSignature sig;
  sig.args = ArgList(std::move(args));
  return sig;
}

EnvironmentSignature plain_environment(std::vector<ArgSpec> args) {
  EnvironmentSignature sig;
  sig.args = ArgList(std::move(args));
  return sig;
}

// The trimmed plain text of a definition's first group (an environment name); nothing when it is
// missing, not plain text or blank.
std::optional<CompactString> environment_name(const tree::SyntaxNode& definition) {
  auto text = syntax::Command::group_text(definition, 0);
  if (!text) return std::nullopt;
  const std::string_view trimmed = unicode::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return CompactString(trimmed);
}

// Whether an environment's begin code ends in a verbatim reader: `\verbatim`, `\Verbatim`,
// `\begin{verbatim}`, or the like for any environment whose body TeX reads verbatim. The
// body of such an environment is read verbatim too, up to the environment's own \end.
bool is_verbatim_name(std::string_view name) {
  const EnvironmentSignature* sig = builtin_environment(name);
  return sig != nullptr && sig->verbatim_body;
}

bool begins_verbatim(std::string_view begin_code) {
  const std::string_view code = unicode::trim_white_space(begin_code);
  // `\begin{verbatim}` last; or first, with the rest of the definition inside the verbatim text
  // that the lexer sees it open (`{\begin{verbatim}}{\end{verbatim}}` reads as one group).
  for (std::size_t open = code.find("\\begin{"); open != std::string_view::npos;
       open = code.find("\\begin{", open + 1)) {
    const std::size_t close = code.find('}', open + 7);
    if (close == std::string_view::npos) return false;
    // Blanks around the braces are code layout (and nothing at all in expl3 code).
    const std::string_view rest = unicode::trim_white_space(code.substr(close + 1));
    const bool next_group =
        rest.starts_with('}') && unicode::trim_white_space(rest.substr(1)).starts_with('{');
    if ((rest.empty() || next_group) && is_verbatim_name(code.substr(open + 7, close - open - 7))) {
      return true;
    }
  }
  // `\verbatim` and the like last.
  const std::size_t backslash = code.rfind('\\');
  if (backslash == std::string_view::npos) return false;
  const std::string_view name = code.substr(backslash + 1);
  return !name.empty() &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") ==
             std::string_view::npos &&
         is_verbatim_name(name);
}

// Where the group opened at `open` (`{` or `[`) closes: the matching brace, or the first `]`
// outside braces; a backslash takes the character after it along. npos when it does not close.
std::size_t group_close(std::string_view code, std::size_t open) {
  const char closer = code[open] == '{' ? '}' : ']';
  int depth = 0;
  for (std::size_t i = open + 1; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '\\') {
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == 0) return closer == '}' ? i : std::string_view::npos;
      --depth;
    } else if (c == closer && depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// A command without parameters whose whole code is a command that reads a delimited verbatim
// argument, with some of that command's leading arguments given (pandoc's
// `\newcommand{\VERB}{\Verb[commandchars=\\\{\}]}`): a use of it reads the verbatim text
// after it as that command would. The arguments left for the use to give; nothing when the code
// is anything else. `own` holds the document's definitions so far.
std::optional<std::vector<ArgSpec>> wrapped_verbatim_args(std::string_view code,
                                                          const SignatureDb& own) {
  code = unicode::trim_white_space(code);
  // A parameter belongs to a definition around this one: code that runs later with it, as a
  // package writes (`\def\lst@shortinlinedef{\lstinline[#1]}`), not a document's own command.
  if (code.find('#') != std::string_view::npos) return std::nullopt;
  if (code.size() < 2 || code[0] != '\\') return std::nullopt;
  std::size_t i = 1 + text_scan::letter_run(code.substr(1));
  if (i == 1) return std::nullopt;
  if (i < code.size() && code[i] == '*') ++i;
  const std::string_view name = code.substr(1, i - 1);
  const CommandSignature* sig = own.command(name);
  if (sig == nullptr) sig = SignatureDb::builtin().command(name);
  if (sig == nullptr || !sig->verbatim || !sig->verbatim_delimited) return std::nullopt;
  const std::vector<ArgSpec> args(sig->args.begin(), sig->args.end());
  std::size_t next = 0;
  while (true) {
    i = code.find_first_not_of(" \t\r\n", i);
    if (i == std::string_view::npos) break;
    if (code[i] != '{' && code[i] != '[') return std::nullopt;
    const ArgKind kind = code[i] == '{' ? ArgKind::Req : ArgKind::Opt;
    // Optional arguments may be left out before a braced one.
    while (next < args.size() && args[next].kind != kind && kind == ArgKind::Req)
      ++next;
    if (next >= args.size() || args[next].kind != kind) return std::nullopt;
    const std::size_t close = group_close(code, i);
    if (close == std::string_view::npos) return std::nullopt;
    ++next;
    i = close + 1;
  }
  return std::vector<ArgSpec>(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
}

// The state of one scan.
class SignatureScan {
public:
  SignatureScan(const tree::SyntaxNode& root, std::optional<std::string_view> text)
      : root_(root), text_(root, text) {}
  SignatureScan(const tree::SyntaxNode& root, TextFacts& facts) : root_(root), text_(root, facts) {}

  SignatureDb run(std::optional<DefinitionSites> sites) {
    DefinitionFinder find =
        sites ? DefinitionFinder(root_, std::move(*sites)) : DefinitionFinder(root_, text_.text());
    text_.set_may_change_catcodes(find.may_change_catcodes());
    while (find.next())
      definition(find.kind(), find.node());
    mark_verbatim();
    add_delimiters();
    return std::move(db_);
  }

private:
  void definition(DefinitionKind kind, const tree::SyntaxNode& node) {
    switch (kind) {
    case DefinitionKind::LatexCommand:
      latex_command(node);
      break;
    case DefinitionKind::TexMacro:
      tex_macro_definition(node);
      break;
    case DefinitionKind::LatexEnvironment:
      latex_environment(node);
      break;
    case DefinitionKind::DocumentCommand:
      document_command(node);
      break;
    case DefinitionKind::DocumentEnvironment:
      document_environment(node);
      break;
    case DefinitionKind::VerbatimEnvironment:
      verbatim_environment(node);
      break;
    }
  }

  void latex_command(const tree::SyntaxNode& node) {
    auto defined = defined_name(node);
    if (!defined) return;
    const DeclaredArity arity = declared_arity(defined->holder);
    const auto body = syntax::Command::group(defined->holder, defined->braced ? 1 : 0);
    command_definition(defined->name, arity, body);
  }

  void tex_macro_definition(const tree::SyntaxNode& node) {
    auto macro = tex_macro(node);
    if (!macro) return;
    command_definition(macro->name, DeclaredArity{macro->parameters, false}, macro->body);
  }

  // The common end of \newcommand and \def: body record, delimiter candidate and signature,
  // unless the definition only redirects a built-in sectioning command to the kernel's
  // sectioning helpers, whose built-in signature then stays in force.
  void command_definition(const CompactString& name, DeclaredArity arity,
                          const std::optional<tree::SyntaxNode>& body) {
    const std::optional<Span> span = record_body(commands_, name, body);
    delimiter_candidate(name, arity.count, body);
    // A package's internal names (with `@`) are code, never a command that prose uses.
    if (arity.count == 0 && span && name.view().find('@') == std::string_view::npos) {
      if (auto rest = wrapped_verbatim_args(text_.slice(*span), db_)) {
        CommandSignature sig = plain_command(std::move(*rest));
        sig.verbatim = true;
        sig.verbatim_delimited = true;
        db_.insert_command(name, std::move(sig));
        return;
      }
    }
    const bool exempt = arity.count == 0 && span &&
                        SignatureDb::builtin().command(name) != nullptr &&
                        text_.references_sectioning_helper(*span);
    if (!exempt) db_.insert_command(name, plain_command(default_args(arity)));
  }

  void latex_environment(const tree::SyntaxNode& node) {
    auto name = environment_name(node);
    if (!name) return;
    const auto begin = syntax::Command::group(node, 1);
    const std::optional<Span> span = record_body(environments_, *name, begin);
    EnvironmentSignature sig = plain_environment(default_args(declared_arity(node)));
    sig.verbatim_body = span && begins_verbatim(text_.slice(*span));
    db_.insert_environment(*name, std::move(sig));
  }

  void document_command(const tree::SyntaxNode& node) {
    auto defined = defined_name(node);
    if (!defined) return;
    const std::uint32_t spec_index = defined->braced ? 1 : 0;
    auto spec = syntax::Command::group(defined->holder, spec_index);
    if (!spec) return;
    const auto body = syntax::Command::group(defined->holder, spec_index + body_after_spec(node));
    record_body(commands_, defined->name, body);
    std::optional<std::size_t> verbatim_at;
    std::vector<ArgSpec> args = spec_args(*spec, &verbatim_at);
    delimiter_candidate(defined->name, args.size(), body);
    if (!verbatim_at) {
      db_.insert_command(defined->name, plain_command(std::move(args)));
      return;
    }
    // A `v` argument is read verbatim, between braces or two equal characters, after the
    // arguments before it; any after it stand after the verbatim text as groups of their own.
    args.resize(*verbatim_at);
    CommandSignature sig = plain_command(std::move(args));
    sig.verbatim = true;
    sig.verbatim_delimited = true;
    db_.insert_command(defined->name, std::move(sig));
  }

  // Where the code follows the argument spec: right after it, or after a tcolorbox's options
  // (a box without content of its own has none, and its options change no category codes).
  static std::uint32_t body_after_spec(const tree::SyntaxNode& node) {
    const std::optional<CompactString> command = syntax::Command::name(node);
    if (!command) return 1;
    const std::string_view name = command->view();
    const bool box = name.ends_with("Box") || name.ends_with("BoxFit");
    return box && name.find("Total") != std::string_view::npos ? 2 : 1;
  }

  void document_environment(const tree::SyntaxNode& node) {
    auto name = environment_name(node);
    if (!name) return;
    auto spec = syntax::Command::group(node, 1);
    if (!spec) return;
    const std::optional<Span> span =
        record_body(environments_, *name, syntax::Command::group(node, 2));
    EnvironmentSignature sig = plain_environment(spec_args(*spec));
    sig.verbatim_body = span && begins_verbatim(text_.slice(*span));
    db_.insert_environment(*name, std::move(sig));
  }

  void verbatim_environment(const tree::SyntaxNode& node) {
    const std::optional<CompactString> command_name = syntax::Command::name(node);
    const std::string_view command = command_name ? command_name->view() : std::string_view();
    if (command == "newminted") {
      minted_environments(node);
      return;
    }
    auto name = environment_name(node);
    if (!name) return;
    std::vector<ArgSpec> args;
    if (command == "lstnewenvironment") {
      args = default_args(declared_arity(node));
    } else if (command.ends_with("tcblisting")) {
      args = default_args(arity_after_name(node));
    } else if (command.ends_with("TCBListing") || command == "NewPitonEnvironment") {
      if (auto spec = syntax::Command::group(node, 1)) args = spec_args(*spec);
    } else {
      args = {ArgSpec::opt()};
    }
    insert_verbatim_environment(*name, std::move(args));
  }

  // \newminted{language}{options} makes `{language}code` (or the name in its optional
  // argument) with optional options, and the starred form with required ones.
  void minted_environments(const tree::SyntaxNode& node) {
    std::optional<CompactString> name;
    for (const tree::SyntaxNode& child : node.children()) {
      if (syntax::kind_of_node(child) != syntax::SyntaxKind::OPTIONAL) continue;
      const tree::TextRange range = child.text_range();
      std::string_view text = text_.slice(Span{range.start(), range.end()});
      if (text.starts_with('[')) text.remove_prefix(1);
      if (text.ends_with(']')) text.remove_suffix(1);
      text = unicode::trim_white_space(text);
      if (!text.empty()) name = CompactString(text);
      break;
    }
    if (!name) {
      auto language = environment_name(node);
      if (!language) return;
      name = CompactString(std::string(language->view()) + "code");
    }
    insert_verbatim_environment(*name, {ArgSpec::opt()});
    insert_verbatim_environment(CompactString(std::string(name->view()) + "*"), {ArgSpec::req()});
  }

  void insert_verbatim_environment(const CompactString& name, std::vector<ArgSpec> args) {
    EnvironmentSignature sig = plain_environment(std::move(args));
    sig.verbatim_body = true;
    db_.insert_environment(name, std::move(sig));
  }

  // The [n][default] that follow the name group of \newtcblisting[init]{name}[n][default].
  DeclaredArity arity_after_name(const tree::SyntaxNode& node) {
    DeclaredArity arity;
    bool after_name = false;
    int seen = 0;
    for (const tree::SyntaxNode& child : node.children()) {
      const syntax::SyntaxKind kind = syntax::kind_of_node(child);
      if (kind == syntax::SyntaxKind::GROUP) {
        if (after_name) break;
        after_name = true;
      } else if (kind == syntax::SyntaxKind::OPTIONAL && after_name) {
        if (seen++ == 0) {
          arity.count = arity_from_text(
              text_.slice(Span{child.text_range().start(), child.text_range().end()}));
        } else {
          arity.has_default = true;
        }
      }
    }
    return arity;
  }

  // Records a body (its range without the braces, as Group::inner_text has it) and whether
  // it changes category codes itself; answers the range.
  std::optional<Span> record_body(CatcodeMap& map, const CompactString& name,
                                  const std::optional<tree::SyntaxNode>& body) {
    std::optional<Span> span;
    if (body) span = inner_span(*body);
    map.record(name, span, span && text_.changes_catcodes(*span));
    return span;
  }

  Span inner_span(const tree::SyntaxNode& group) {
    const tree::TextRange range = group.text_range();
    Span span{range.start(), range.end()};
    const std::string_view text = text_.slice(span);
    if (!text.empty() && text.front() == '{') ++span.start;
    if (span.end > span.start && text.back() == '}') --span.end;
    return span;
  }

  std::vector<ArgSpec> spec_args(const tree::SyntaxNode& spec,
                                 std::optional<std::size_t>* verbatim_at = nullptr) {
    return text_.xparse_args(inner_span(spec), verbatim_at);
  }

  // A redefinition ends an earlier candidacy; an argument-less one whose body is only
  // \begin{env} or \end{env} starts a new one.
  void delimiter_candidate(const CompactString& name, std::size_t count,
                           const std::optional<tree::SyntaxNode>& body) {
    if (!candidates_.empty()) candidates_.erase(name);
    if (count != 0 || !body) return;
    if (auto delimiter = delimiter_body(*body)) {
      candidates_.insert_or_assign(name, std::move(*delimiter));
    }
  }

  void mark_verbatim() {
    if (!text_.may_change_catcodes()) return;
    const CatcodeReach reach(commands_, environments_, &text_.index());
    for (const auto& record : commands_.records()) {
      const CommandSignature* sig = db_.command(record.name);
      // A command that already reads a verbatim argument (xparse's `v`) keeps its arguments.
      if (sig == nullptr || sig->args.empty() || sig->verbatim ||
          !reach.command_changes(record.name)) {
        continue;
      }
      CommandSignature verbatim = *sig;
      verbatim.verbatim = true;
      verbatim.args = ArgList(std::vector<ArgSpec>(sig->args.begin(), sig->args.end() - 1));
      db_.insert_command(record.name, std::move(verbatim));
    }
    for (const auto& record : environments_.records()) {
      const EnvironmentSignature* sig = db_.environment(record.name);
      if (sig == nullptr) continue;
      if (!record.changes && !(record.body && reach.body_references_change(*record.body))) {
        continue;
      }
      EnvironmentSignature verbatim = *sig;
      verbatim.verbatim_body = true;
      db_.insert_environment(record.name, std::move(verbatim));
    }
  }

  // Only built-in environments without arguments and without a verbatim body can be opened or
  // closed by a command.
  void add_delimiters() {
    for (const auto& [command, delimiter] : candidates_) {
      if (!is_delimiter_environment(delimiter.environment)) continue;
      if (delimiter.closes) {
        db_.insert_end_delimiter(command, CompactString(delimiter.environment));
      } else {
        db_.insert_begin_delimiter(command, CompactString(delimiter.environment));
      }
    }
  }

  const tree::SyntaxNode& root_;
  DocumentText text_;
  SignatureDb db_;
  CatcodeMap commands_;
  CatcodeMap environments_;
  NameMap<DelimiterBody> candidates_;
};

} // namespace

SignatureDb scan_signatures(const tree::SyntaxNode& root) {
  return SignatureScan(root, std::nullopt).run(std::nullopt);
}

SignatureDb scan_signatures(const tree::SyntaxNode& root, std::string_view text) {
  return SignatureScan(root, text).run(std::nullopt);
}

SignatureDb scan_signatures(const tree::SyntaxNode& root, std::string_view text,
                            DefinitionSites sites) {
  return SignatureScan(root, text).run(std::move(sites));
}

SignatureDb scan_signatures(const tree::SyntaxNode& root, TextFacts& facts) {
  if (!facts.describes(root)) return scan_signatures(root);
  if (std::optional<SignatureDb> kept = facts.take_signatures(root)) return std::move(*kept);
  return SignatureScan(root, facts).run(facts.sites());
}

} // namespace quorvel::semantic::define
