#include "project/include_wrapper.hpp"

#include "project/command_name.hpp"
#include "project/paths.hpp"
#include "semantic/define/arity.hpp"
#include "semantic/define/definition_finder.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/definition_shape.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace quorvel::project::include_wrapper {

namespace {

namespace define = semantic::define;
using define::DefinitionKind;
using syntax::SyntaxKind;

// The include commands a wrapper may stand for: those whose one argument is the file.
constexpr std::array<std::string_view, 4> kIncludeCommands = {"input", "include", "subfile",
                                                              "subfileinclude"};
// A file name of more unknown macros than this, or longer than this, is no chapter's name that
// a search can tell from others.
constexpr std::size_t kMostHoles = 4;
constexpr std::size_t kLongestTemplate = 256;

bool is_kind(const tree::SyntaxElement& e, SyntaxKind kind) {
  return e.raw_kind() == static_cast<tree::RawKind>(kind);
}

bool is_spacing(const tree::SyntaxElement& e) {
  return is_kind(e, SyntaxKind::WHITESPACE) || is_kind(e, SyntaxKind::NEWLINE) ||
         is_kind(e, SyntaxKind::COMMENT);
}

bool is_include_command(std::string_view name) {
  return std::find(kIncludeCommands.begin(), kIncludeCommands.end(), name) !=
         kIncludeCommands.end();
}

bool has_marker(std::string_view text) {
  return text.find_first_of(std::string_view("\x1e\x1f", 2)) != std::string_view::npos;
}

// The only child of a group other than its braces and spacing, when that is a node.
std::optional<tree::SyntaxNode> only_node(const tree::SyntaxNode& group) {
  std::optional<tree::SyntaxNode> only;
  for (tree::SyntaxElement e : group.children_with_tokens()) {
    if (is_spacing(e) || is_kind(e, SyntaxKind::L_BRACE) || is_kind(e, SyntaxKind::R_BRACE)) {
      continue;
    }
    if (only || !e.is_node()) return std::nullopt;
    only = e.node();
  }
  return only;
}

// A macro in a file name: a command of its control word alone.
bool is_bare_macro(const tree::SyntaxNode& command) {
  for (tree::SyntaxElement e : command.children_with_tokens()) {
    if (!is_kind(e, SyntaxKind::CONTROL_WORD) && !is_spacing(e)) return false;
  }
  return true;
}

// The template of a file argument: fixed text as written, `#1` as `kArgument`, a macro as
// `kHole` (the blanks after it are the end of its name). None for anything else in it, and when
// the argument is not used.
std::optional<std::string> file_template(const tree::SyntaxNode& group) {
  std::string out;
  std::size_t holes = 0;
  bool argument = false;
  bool after_hash = false;
  bool after_macro = false;
  for (tree::SyntaxElement e : group.children_with_tokens()) {
    if (is_kind(e, SyntaxKind::L_BRACE) || is_kind(e, SyntaxKind::R_BRACE)) continue;
    if (after_hash) {
      // The lexer reads the digit with the text after it as one word.
      if (!is_kind(e, SyntaxKind::WORD)) return std::nullopt;
      const std::string_view word = e.token().text();
      if (!word.starts_with('1')) return std::nullopt;
      out += kArgument;
      out += word.substr(1);
      argument = true;
      after_hash = false;
      continue;
    }
    if (is_kind(e, SyntaxKind::WHITESPACE) || is_kind(e, SyntaxKind::NEWLINE)) {
      if (after_macro) continue;
      return std::nullopt;
    }
    after_macro = false;
    if (is_kind(e, SyntaxKind::COMMENT)) continue;
    if (is_kind(e, SyntaxKind::HASH)) {
      after_hash = true;
    } else if (e.is_node() && is_kind(e, SyntaxKind::COMMAND) && is_bare_macro(e.node())) {
      if (++holes > kMostHoles) return std::nullopt;
      out += kHole;
      after_macro = true;
    } else if (is_kind(e, SyntaxKind::WORD) || is_kind(e, SyntaxKind::UNDERSCORE)) {
      const std::string_view text = e.token().text();
      if (has_marker(text)) return std::nullopt;
      out += text;
    } else {
      return std::nullopt;
    }
    if (out.size() > kLongestTemplate) return std::nullopt;
  }
  if (!argument || after_hash) return std::nullopt;
  return out;
}

// The template of a definition's body when it is one include command of one file argument.
std::optional<std::string> body_template(const std::optional<tree::SyntaxNode>& body) {
  if (!body) return std::nullopt;
  const std::optional<tree::SyntaxNode> command = only_node(*body);
  if (!command || command->raw_kind() != static_cast<tree::RawKind>(SyntaxKind::COMMAND)) {
    return std::nullopt;
  }
  const std::optional<tree::CompactString> name = syntax::Command::name(*command);
  if (!name || !is_include_command(name->view())) return std::nullopt;
  std::optional<tree::SyntaxNode> file;
  bool named = false;
  for (tree::SyntaxElement e : command->children_with_tokens()) {
    if (is_spacing(e)) continue;
    if (!named && is_kind(e, SyntaxKind::CONTROL_WORD)) {
      named = true;
    } else if (!file && e.is_node() && is_kind(e, SyntaxKind::GROUP)) {
      file = e.node();
    } else {
      return std::nullopt; // a star, an option or a second argument
    }
  }
  if (!file) return std::nullopt;
  return file_template(*file);
}

// `\def\name#1{...}`: the parameter text between the defined command and the body is `#1`.
bool one_plain_parameter(const define::TexMacro& macro) {
  std::size_t seen = 0;
  for (auto e = macro.defined.next_sibling_or_token(); e; e = e->next_sibling_or_token()) {
    if (is_kind(*e, SyntaxKind::WHITESPACE) && seen == 0) continue;
    if (e->is_node() && is_kind(*e, SyntaxKind::GROUP)) return seen == 2;
    const bool expected = seen == 0 ? is_kind(*e, SyntaxKind::HASH)
                                    : is_kind(*e, SyntaxKind::WORD) && e->token().text() == "1";
    if (!expected || ++seen > 2) return false;
  }
  return false;
}

bool is_xparse_command(std::string_view name) {
  return name == "NewDocumentCommand" || name == "RenewDocumentCommand" ||
         name == "ProvideDocumentCommand" || name == "DeclareDocumentCommand";
}

std::optional<Wrapper> wrapper_of(DefinitionKind kind, const tree::SyntaxNode& node) {
  switch (kind) {
  case DefinitionKind::LatexCommand: {
    const std::optional<define::DefinedName> defined = define::defined_name(node);
    if (!defined) return std::nullopt;
    const define::DeclaredArity arity = define::declared_arity(defined->holder);
    if (arity.count != 1 || arity.has_default) return std::nullopt;
    auto file = body_template(syntax::Command::group(defined->holder, defined->braced ? 1 : 0));
    if (!file) return std::nullopt;
    return Wrapper{std::string(defined->name.view()), std::move(*file)};
  }
  case DefinitionKind::TexMacro: {
    const std::optional<define::TexMacro> macro = define::tex_macro(node);
    if (!macro || macro->parameters != 1 || !one_plain_parameter(*macro)) return std::nullopt;
    auto file = body_template(macro->body);
    if (!file) return std::nullopt;
    return Wrapper{std::string(macro->name.view()), std::move(*file)};
  }
  case DefinitionKind::DocumentCommand: {
    const std::optional<tree::CompactString> command = syntax::Command::name(node);
    if (!command || !is_xparse_command(command->view())) return std::nullopt;
    const std::optional<define::DefinedName> defined = define::defined_name(node);
    if (!defined) return std::nullopt;
    const std::uint32_t spec_index = defined->braced ? 1 : 0;
    const std::optional<std::string> spec =
        syntax::Command::group_text(defined->holder, spec_index);
    if (!spec || unicode::trim_white_space(*spec) != "m") return std::nullopt;
    auto file = body_template(syntax::Command::group(defined->holder, spec_index + 1));
    if (!file) return std::nullopt;
    return Wrapper{std::string(defined->name.view()), std::move(*file)};
  }
  case DefinitionKind::LatexEnvironment:
  case DefinitionKind::DocumentEnvironment:
  case DefinitionKind::VerbatimEnvironment:
    break;
  }
  return std::nullopt;
}

// Whether the text may define a wrapper: it holds `#1` and an include command's name.
bool may_define(std::string_view text) {
  if (text.find("#1") == std::string_view::npos) return false;
  return std::any_of(kIncludeCommands.begin(), kIncludeCommands.end(), [&](std::string_view name) {
    for (std::size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
      if (at > 0 && text[at - 1] == '\\') return true;
    }
    return false;
  });
}

// Whether a command is the name that the definition command before it defines
// (`\NewDocumentCommand\name{m}{...}`: the definition command has no argument of its own),
// which is no use of it.
bool is_defined_name(const tree::SyntaxNode& command) {
  for (auto e = command.prev_sibling_or_token(); e; e = e->prev_sibling_or_token()) {
    if (is_spacing(*e)) continue;
    if (!e->is_node() || !is_kind(*e, SyntaxKind::COMMAND)) return false;
    const tree::SyntaxNode definition = e->node();
    const std::optional<tree::CompactString> name = syntax::Command::name(definition);
    return name && define::is_definition_command(name->view()) &&
           !syntax::Command::group(definition, 0);
  }
  return false;
}

const Wrapper* find_wrapper(std::span<const Wrapper> wrappers, std::string_view name) {
  for (auto it = wrappers.rbegin(); it != wrappers.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

// Whether `part` (no `/` in it) matches `pattern` (none either): the fixed runs between holes
// found from left to right, the first at the start, the last at the end.
bool part_matches(std::string_view pattern, std::string_view part) {
  const std::size_t first_hole = pattern.find(kHole);
  if (first_hole == std::string_view::npos) return pattern == part;
  const std::size_t last_hole = pattern.rfind(kHole);
  const std::string_view head = pattern.substr(0, first_hole);
  const std::string_view tail = pattern.substr(last_hole + 1);
  if (part.size() < head.size() + tail.size() || !part.starts_with(head) || !part.ends_with(tail)) {
    return false;
  }
  std::string_view rest = part.substr(head.size(), part.size() - head.size() - tail.size());
  std::size_t at = first_hole + 1;
  while (at <= last_hole) {
    const std::size_t next = pattern.find(kHole, at);
    const std::string_view fixed = pattern.substr(at, next - at);
    const std::size_t found = rest.find(fixed);
    if (found == std::string_view::npos) return false;
    rest.remove_prefix(found + fixed.size());
    at = next + 1;
  }
  return true;
}

} // namespace

std::vector<Wrapper> wrappers_defined(const tree::SyntaxNode& root, std::string_view text) {
  std::vector<Wrapper> out;
  if (!may_define(text)) return out;
  define::DefinitionFinder find(root, text);
  while (find.next()) {
    if (auto wrapper = wrapper_of(find.kind(), find.node())) out.push_back(std::move(*wrapper));
  }
  return out;
}

Named files_named(const tree::SyntaxNode& root, std::span<const Wrapper> wrappers,
                  include::Base base) {
  Named out;
  if (wrappers.empty()) return out;
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    if (!walk.entering() || walk.kind() != SyntaxKind::COMMAND) continue;
    const Wrapper* wrapper = find_wrapper(wrappers, green_command_name(walk.green()));
    if (wrapper == nullptr || is_defined_name(walk.cursor())) continue;
    const std::optional<std::string> argument = syntax::Command::group_text(walk.cursor(), 0);
    if (!argument || has_marker(*argument)) continue;
    std::string file;
    for (const char c : wrapper->file) {
      if (c == kArgument) {
        file += *argument;
      } else {
        file += c;
      }
    }
    std::string path = paths::key(include::tex_path(file, base));
    if (path.find(kHole) == std::string::npos) {
      out.paths.push_back(std::move(path));
    } else {
      out.patterns.push_back(std::move(path));
    }
  }
  return out;
}

bool names_any(std::string_view text, std::span<const Wrapper> wrappers) {
  return std::any_of(wrappers.begin(), wrappers.end(), [&](const Wrapper& wrapper) {
    for (std::size_t at = text.find(wrapper.name); at != std::string_view::npos;
         at = text.find(wrapper.name, at + 1)) {
      if (at > 0 && text[at - 1] == '\\') return true;
    }
    return false;
  });
}

bool matches(std::string_view pattern, std::string_view path) {
  // A hole never matches `/`: the parts between separators match one to one.
  while (true) {
    const std::size_t pattern_end = pattern.find('/');
    const std::size_t path_end = path.find('/');
    if ((pattern_end == std::string_view::npos) != (path_end == std::string_view::npos)) {
      return false;
    }
    if (!part_matches(pattern.substr(0, pattern_end), path.substr(0, path_end))) return false;
    if (pattern_end == std::string_view::npos) return true;
    pattern.remove_prefix(pattern_end + 1);
    path.remove_prefix(path_end + 1);
  }
}

} // namespace quorvel::project::include_wrapper
