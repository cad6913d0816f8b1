#include "latex/node_predicates.hpp"

#include "latex/green_walk.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/signature_cache.hpp"
#include "latex/tree_access.hpp"
#include "latex/trivia_run.hpp"
#include "semantic/define/definition_kind.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::formatter::core {

namespace {

bool has_token_child(const SyntaxNode& node, SyntaxKind kind) {
  const tree::GreenNode& green = node.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (child->is_token() && child->kind() == syntax::to_raw(kind)) return true;
  }
  return false;
}

} // namespace

bool has_verbatim_body(const SyntaxNode& node) {
  return has_token_child(node, SyntaxKind::VERBATIM_BODY);
}

bool holds_empty_line(const SyntaxNode& node) {
  std::size_t line_ends = 0;
  return any_green_token(node.green(),
                         [&line_ends](const tree::GreenToken& token, SyntaxKind kind) {
                           if (kind == SyntaxKind::WHITESPACE) return false;
                           if (kind != SyntaxKind::NEWLINE && !holds_line_break(token.text())) {
                             line_ends = 0;
                             return false;
                           }
                           return ++line_ends >= 2;
                         });
}

bool has_newline_child(const SyntaxNode& node) {
  return has_token_child(node, SyntaxKind::NEWLINE);
}

bool has_line_break_child(const SyntaxNode& node) {
  const tree::GreenNode& green = node.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (!child->is_token()) continue;
    if (child->kind() == syntax::to_raw(SyntaxKind::NEWLINE)) return true;
    if (child->kind() == syntax::to_raw(SyntaxKind::CONTROL_SYMBOL) &&
        holds_line_break(child->as_token()->text())) {
      return true;
    }
  }
  return false;
}

bool is_version_keyword(const SyntaxNode& inline_math) {
  // The keywords that RCS, CVS and Subversion expand.
  static constexpr std::array<std::string_view, 15> kKeywords = {
      "Author", "Date",     "Header",        "HeadURL",
      "Id",     "Locker",   "LastChangedBy", "LastChangedDate",
      "Log",    "Name",     "RCSfile",       "LastChangedRevision",
      "Rev",    "Revision", "Source"};
  const std::string text = node_text(inline_math);
  if (text.size() < 2 || text.front() != '$' || text[1] == '$') return false;
  std::size_t end = 1;
  while (end < text.size() &&
         ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z'))) {
    ++end;
  }
  if (end == text.size() || (text[end] != ':' && text[end] != '$')) return false;
  const std::string_view word = std::string_view(text).substr(1, end - 1);
  // Keywords a project defines for itself end in one of the standard ones
  // (`$StyleRevision: 2.6 $`).
  return std::any_of(kKeywords.begin(), kKeywords.end(),
                     [word](std::string_view keyword) { return word.ends_with(keyword); });
}

bool has_ampersand(const SyntaxNode& environment) {
  if (has_token_child(environment, SyntaxKind::AMPERSAND)) return true;
  for (const SyntaxNode& child : environment.children()) {
    if (kind_of(child) == SyntaxKind::PARAGRAPH && has_token_child(child, SyntaxKind::AMPERSAND)) {
      return true;
    }
  }
  return false;
}

const semantic::CommandSignature* command_signature(const SyntaxNode& command,
                                                    const FormatContext& context) {
  return command_signature(command.green(), context);
}

namespace {

// The command's name as `syntax::Command::name` reads it (its first CONTROL_WORD child without
// the backslashes), borrowed from the tree.
std::optional<std::string_view> command_name(const tree::GreenNode& green) {
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (!child->is_token() || child->kind() != syntax::to_raw(SyntaxKind::CONTROL_WORD)) continue;
    std::string_view name = child->as_token()->text();
    while (!name.empty() && name.front() == '\\')
      name.remove_prefix(1);
    return name;
  }
  return std::nullopt;
}

} // namespace

const semantic::CommandSignature* command_signature(const tree::GreenNode& green,
                                                    const FormatContext& context) {
  const std::optional<std::string_view> name = command_name(green);
  if (!name) return nullptr;
  if (context.command_cache) return context.command_cache->find(*name);
  return semantic::resolve_command(context.signatures(), *name);
}

const semantic::EnvironmentSignature* environment_signature(const SyntaxNode& node,
                                                            const FormatContext& context) {
  if (context.environment_cache) return context.environment_cache->find(node);
  return context.signatures().environment_of(node);
}

bool has_math_argument(const semantic::CommandSignature& signature) {
  return std::any_of(
      signature.args.begin(), signature.args.end(),
      [](const semantic::ArgSpec& arg) { return arg.domain == semantic::ArgDomain::Math; });
}

bool has_math_argument(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && has_math_argument(*signature);
}

bool has_structured_argument(const semantic::CommandSignature& signature) {
  return std::any_of(
      signature.args.begin(), signature.args.end(),
      [](const semantic::ArgSpec& arg) { return arg.content != semantic::ContentKind::Opaque; });
}

bool has_structured_argument(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && has_structured_argument(*signature);
}

bool verbatim_argument_at(std::span<const tree::SyntaxElement> elements, std::size_t blank,
                          std::size_t next) {
  if (next >= elements.size() || blank == 0 || !is_token_of(elements[next], SyntaxKind::VERB)) {
    return false;
  }
  if (!is_verbatim_argument(SyntaxKind::VERB, elements[next].token().text())) return false;
  const tree::SyntaxElement& before = elements[blank - 1];
  if (before.is_node()) {
    if (kind_of(before) == SyntaxKind::COMMAND) return true;
    const std::optional<tree::SyntaxToken> last = before.node().last_token();
    if (!last) return false;
    const SyntaxKind kind = kind_of(*last);
    return kind == SyntaxKind::R_BRACKET || kind == SyntaxKind::R_BRACE;
  }
  const SyntaxKind kind = kind_of(before);
  return kind == SyntaxKind::R_BRACKET || kind == SyntaxKind::R_BRACE;
}

bool is_inline_command(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && signature->is_inline;
}

namespace {

// Commands that set words of running text (fonts, logos, links, quotes, units, acronyms): a
// source line of them is part of a sentence, not a line of commands. Sorted, for the search.
constexpr std::array<std::string_view, 58> kTextCommands{"AA",
                                                         "AE",
                                                         "BibTeX",
                                                         "Gls",
                                                         "Glspl",
                                                         "LaTeX",
                                                         "LaTeXe",
                                                         "LuaTeX",
                                                         "OE",
                                                         "SI",
                                                         "TeX",
                                                         "XeTeX",
                                                         "aa",
                                                         "ac",
                                                         "acf",
                                                         "acl",
                                                         "acp",
                                                         "acrfull",
                                                         "acrlong",
                                                         "acrshort",
                                                         "acs",
                                                         "ae",
                                                         "ang",
                                                         "colorbox",
                                                         "dots",
                                                         "enquote",
                                                         "fbox",
                                                         "fcolorbox",
                                                         "foreignquote",
                                                         "framebox",
                                                         "gls",
                                                         "glspl",
                                                         "href",
                                                         "hyperlink",
                                                         "hyperref",
                                                         "ldots",
                                                         "makebox",
                                                         "mbox",
                                                         "nolinkurl",
                                                         "num",
                                                         "oe",
                                                         "qty",
                                                         "si",
                                                         "ss",
                                                         "textcolor",
                                                         "textellipsis",
                                                         "textmd",
                                                         "textquote",
                                                         "textsc",
                                                         "textsf",
                                                         "textsl",
                                                         "textsubscript",
                                                         "textsuperscript",
                                                         "texttt",
                                                         "textup",
                                                         "today",
                                                         "unit",
                                                         "url"};
static_assert(std::is_sorted(kTextCommands.begin(), kTextCommands.end()));

} // namespace

bool is_text_command(const SyntaxNode& command, const FormatContext& context) {
  if (is_inline_command(command, context)) return true;
  const std::optional<std::string_view> name = command_name(command.green());
  return name && std::binary_search(kTextCommands.begin(), kTextCommands.end(), *name);
}

namespace {

bool is_definition_command_node(const SyntaxNode& command) {
  const std::optional<std::string_view> name = command_name(command.green());
  return name && semantic::define::is_definition_command(*name);
}

// A definition command stands before the node among its siblings (in its paragraph, say): the
// node may be the body of `\def\name#1{...}` or `\def\name $#1${...}`, which the parser reads
// as the name's argument or as the paragraph's next group. Line breaks do not end the search:
// the formatter moves them, and the answer must not change with them.
//
// Every formula of a paragraph asks this, so a walk back over all earlier siblings would make a
// long paragraph quadratic. A definition command holds the control word that names it, so only
// siblings that hold one of the document's definition control words need a look: the context's
// list of their starts finds them nearest first, one binary search per sibling that holds one.
bool after_definition(const SyntaxNode& node, const FormatContext& context) {
  const std::optional<SyntaxNode> parent = node.parent();
  if (!parent) return false;
  const tree::GreenNode& siblings = parent->green();
  const auto is_definition = [&](std::uint32_t index) {
    const tree::GreenElement* child = siblings.child(index);
    if (!child->is_node() || green_kind(*child) != SyntaxKind::COMMAND) return false;
    const std::optional<std::string_view> name = command_name(*child->as_node());
    return name && semantic::define::is_definition_command(*name);
  };
  const std::vector<tree::TextSize>* starts = context.definition_commands;
  if (!starts) {
    for (std::uint32_t i = node.index(); i-- > 0;) {
      if (is_definition(i)) return true;
    }
    return false;
  }
  const tree::TextSize first = parent->offset();
  const std::span<const tree::TextSize> offsets = siblings.offsets();
  tree::TextSize end = node.offset();
  for (;;) {
    // The nearest definition control word before `end` within the parent.
    auto at = std::lower_bound(starts->begin(), starts->end(), end);
    if (at == starts->begin() || *--at < first) return false;
    // The sibling that holds it: the last one starting at or before it.
    const auto holder = std::upper_bound(offsets.begin(), offsets.end(), *at - first);
    const auto index = static_cast<std::uint32_t>(holder - offsets.begin() - 1);
    if (is_definition(index)) return true;
    end = first + offsets[index];
  }
}

} // namespace

bool is_inline_environment(const SyntaxNode& environment) {
  const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
  // The `\end` is the environment's last node (an unclosed environment has none).
  const std::optional<SyntaxNode> end = environment.last_child();
  if (!begin || !end || kind_of(*end) != SyntaxKind::END) return false;
  const std::optional<SyntaxToken> begin_last = begin->last_token();
  const std::optional<SyntaxToken> end_first = end->first_token();
  if (!begin_last || !end_first) return false;
  const std::optional<SyntaxToken> first = begin_last->next_token();
  const std::optional<SyntaxToken> last = end_first->prev_token();
  // An empty body, or one that starts or ends with white space or a comment, is a block's.
  if (!first || !last || first->offset() >= end_first->offset()) return false;
  const auto spacing = [](const SyntaxToken& token) {
    const SyntaxKind kind = kind_of(token);
    return is_trivia_run_kind(kind) || kind == SyntaxKind::COMMENT ||
           kind == SyntaxKind::DOC_MARGIN;
  };
  if (spacing(*first) || spacing(*last)) return false;
  // Inside a word: a word of the line touches `\begin` or `\end`. (An environment that a macro's
  // body opens, `{\begin{box}...`, is laid out as a block as before.)
  const std::optional<SyntaxToken> before =
      begin->first_token() ? begin->first_token()->prev_token() : std::nullopt;
  const std::optional<SyntaxToken> end_last = end->last_token();
  const std::optional<SyntaxToken> after = end_last ? end_last->next_token() : std::nullopt;
  if ((before && kind_of(*before) == SyntaxKind::WORD) ||
      (after && kind_of(*after) == SyntaxKind::WORD)) {
    return true;
  }
  // Inside running text: the paragraph holds more than the environment, so TeX reads the body's
  // edges in a line of text, where a line break is a space.
  const std::optional<SyntaxNode> paragraph = environment.parent();
  if (!paragraph || kind_of(*paragraph) != SyntaxKind::PARAGRAPH) return false;
  for (std::optional<tree::SyntaxElement> child = paragraph->first_child_or_token(); child;
       child = child->next_sibling_or_token()) {
    if (child->is_token()) {
      if (!spacing(child->token())) return true;
    } else if (child->node() != environment) {
      return true;
    }
  }
  return false;
}

bool in_definition_or_statement(const SyntaxNode& node, const FormatContext& context) {
  // The node itself may be a definition's parameter text (`\def\foo\[#1\]{...}`).
  if (after_definition(node, context)) return true;
  for (std::optional<SyntaxNode> up = node.parent(); up; up = up->parent()) {
    const SyntaxKind kind = kind_of(*up);
    if (kind == SyntaxKind::STATEMENT) return true;
    if (kind == SyntaxKind::COMMAND && is_definition_command_node(*up)) return true;
    if (kind != SyntaxKind::GROUP) continue;
    const std::optional<SyntaxNode> holder = up->parent();
    if (holder && kind_of(*holder) == SyntaxKind::COMMAND) {
      if (after_definition(*holder, context)) return true;
    } else if (after_definition(*up, context)) {
      return true;
    }
  }
  return false;
}

} // namespace quorvel::formatter::core
