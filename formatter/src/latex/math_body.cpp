// The layout of one structural element of math content, for the math run: a base with its
// scripts, a braced group, a `\left ... \right` pair, and a command inside scripts or written
// over lines. The run treats the element as one symbol; the layouts here space what is inside it
// by math class and never offer a line break of their own, so a display breaks only between the
// symbols of its outermost level.
//
// A layout is given only where it is sure to keep the meaning: an element holding a comment where
// joining would swallow what follows it, a blank line, the margins or guards of a documented
// source, a format-off region, or an unexpected shape keeps its ordinary layout.

#include "latex/doc_predicates.hpp"
#include "latex/handlers.hpp"
#include "latex/layout_services.hpp"
#include "latex/math_layout.hpp"
#include "latex/math_tokens.hpp"
#include "latex/node_predicates.hpp"
#include "latex/regions.hpp"
#include "latex/tree_access.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>

namespace quorvel::formatter::core {

namespace {

bool is_blank(const SyntaxElement& element) {
  return element.is_token() && is_trivia_run_kind(kind_of(element));
}

bool starts_with_letter(std::string_view text) {
  return !text.empty() && unicode::is_alphabetic(unicode::decode_at(text, 0).code_point);
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += unicode::decode_at(text, at).length)
    ++count;
  return count;
}

std::optional<SyntaxToken> first_token_of(const SyntaxElement& element) {
  return element.is_token() ? std::optional(element.token()) : element.node().first_token();
}

std::optional<SyntaxToken> last_token_of(const SyntaxElement& element) {
  return element.is_token() ? std::optional(element.token()) : element.node().last_token();
}

// Whether a space put between two tokens written together could change how they are read: a
// parameter `#` is read with the digit after it, and where a package makes `_`, `:` or `@` a
// letter, a control word runs on through them.
bool glued_pair(const SyntaxToken& before, const SyntaxToken& after) {
  if (kind_of(before) == SyntaxKind::HASH || kind_of(after) == SyntaxKind::HASH) return true;
  if (kind_of(before) != SyntaxKind::CONTROL_WORD) return false;
  const std::string_view text = after.text();
  return !text.empty() && (text.front() == '_' || text.front() == ':' || text.front() == '@');
}

// A run of white space holding a blank line.
bool holds_blank_line(std::span<const SyntaxElement> elements) {
  std::size_t newlines = 0;
  for (const SyntaxElement& element : elements) {
    if (!is_blank(element)) {
      newlines = 0;
    } else if (kind_of(element) == SyntaxKind::NEWLINE && ++newlines >= 2) {
      return true;
    }
  }
  return false;
}

bool is_command_named(const SyntaxElement& element, std::span<const std::string_view> names) {
  std::optional<SyntaxToken> head;
  if (is_token_of(element, SyntaxKind::CONTROL_WORD)) {
    head = element.token();
  } else if (is_node_of(element, SyntaxKind::COMMAND)) {
    head = element.node().first_token();
  }
  if (!head || kind_of(*head) != SyntaxKind::CONTROL_WORD) return false;
  const std::string_view name = head->text().substr(1);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// `\hbox to 3cm{...}`: the box primitives take their keyword and dimension before the braces,
// so the parser leaves the braces as a group of the math, while its content is text. The few
// elements before the group are searched for such a primitive.
bool is_box_body(const SyntaxNode& group) {
  static constexpr std::array<std::string_view, 5> kBoxes{"hbox", "vbox", "vtop", "halign",
                                                          "valign"};
  std::optional<SyntaxElement> before = group.prev_sibling_or_token();
  for (int seen = 0; before && seen < 12; ++seen, before = before->prev_sibling_or_token()) {
    if (is_command_named(*before, kBoxes)) return true;
    if (is_node_of(*before, SyntaxKind::GROUP)) return false;
  }
  return false;
}

// Whether the element is laid out here at all: what the dispatcher would copy as written, or
// lay out by the rules of documented sources or expl3 code, keeps that layout.
bool math_layout_applies(const SyntaxNode& node, const FormatContext& context) {
  if (context.depth >= kMaxLayoutDepth) return false;
  if (context.verbatim_constructs || keeps_code_as_written(context)) return false;
  const tree::TextRange range = node_range(node);
  if (overlaps_region(context.off_regions, range)) return false;
  if (starts_in_region(context.expl3_regions, node.offset())) return false;
  if (context.dtx) {
    if (holds_guard(node, context) || holds_indented_comment(node, context)) return false;
    if (holds_margin_or_guard(node, context)) return false;
  }
  return true;
}

// A base and its scripts, or one script: the parts joined without space. A comment among them
// would end its line before the part after it, so it keeps the ordinary layout.
std::optional<Ir> scripts_layout(const SyntaxNode& node, const FormatContext& context,
                                 bool compact) {
  const std::vector<SyntaxElement> children = collect_children(node, context.margins_absorbed);
  for (const SyntaxElement& child : children) {
    if (is_token_of(child, SyntaxKind::COMMENT) || is_token_of(child, SyntaxKind::DOC_MARGIN)) {
      return std::nullopt;
    }
    if (is_node_of(child, SyntaxKind::SUBSCRIPT) || is_node_of(child, SyntaxKind::SUPERSCRIPT)) {
      for (const SyntaxElement& part : collect_children(child.node(), context.margins_absorbed)) {
        if (is_token_of(part, SyntaxKind::COMMENT) || is_token_of(part, SyntaxKind::DOC_MARGIN)) {
          return std::nullopt;
        }
      }
    }
  }
  std::vector<Ir> parts;
  std::size_t at = 0;
  const std::span<const SyntaxElement> elements(children);
  const bool script = kind_of(node) != SyntaxKind::SCRIPTED;
  for (;;) {
    // A space the author put between a control word and a script stays (one space): where a
    // package makes `_` a letter, joining them would make one longer control word.
    const std::size_t from = at;
    std::optional<Ir> part = script ? math_element_ir(elements, at, context)
                                    : math_script_element_ir(elements, at, context, compact);
    if (!part) break;
    if (!script && from > 0 && from < elements.size() && is_blank(elements[from])) {
      const std::optional<SyntaxToken> before = last_token_of(elements[from - 1]);
      if (before && kind_of(*before) == SyntaxKind::CONTROL_WORD) {
        parts.push_back(Ir::verbatim_borrowed(" "));
      }
    }
    parts.push_back(std::move(*part));
  }
  return Ir::concat(std::move(parts));
}

// `{`, the content spaced as math, `}`.
std::optional<Ir> group_layout(const SyntaxNode& group, const FormatContext& context,
                               bool compact) {
  const std::vector<SyntaxElement> children = collect_children(group, context.margins_absorbed);
  if (children.size() < 2 || !is_token_of(children.front(), SyntaxKind::L_BRACE) ||
      !is_token_of(children.back(), SyntaxKind::R_BRACE)) {
    return std::nullopt;
  }
  const std::span<const SyntaxElement> inner =
      std::span<const SyntaxElement>(children).subspan(1, children.size() - 2);
  if (holds_blank_line(inner) || is_box_body(group)) return std::nullopt;
  return Ir::concat(Ir::verbatim_borrowed(children.front().token().text()),
                    math_tokens(inner, context, compact),
                    ends_after_open_verbatim(inner, context) ? Ir::hard_line() : Ir::empty(),
                    Ir::verbatim_borrowed(children.back().token().text()));
}

// Appends a token's text; a letter never touches the control word before it.
void append_token(std::string& out, bool& after_control_word, const SyntaxToken& token) {
  const std::string_view text = token.text();
  if (after_control_word && starts_with_letter(text)) out += ' ';
  out += text;
  after_control_word = kind_of(token) == SyntaxKind::CONTROL_WORD;
}

// `\left(`, the content between single spaces, `\right)`. The content breaks only after a
// comment or a `\\`; its later lines then continue under its first, counted from the column
// of `\left` wherever the pair stands on its line.
std::optional<Ir> left_right_layout(const SyntaxNode& node, const FormatContext& context,
                                    bool compact) {
  std::string before;
  std::string after;
  bool before_control_word = false;
  bool after_control_word = false;
  std::optional<SyntaxNode> math;
  for (const SyntaxElement& child : collect_children(node, context.margins_absorbed)) {
    if (is_blank(child)) continue;
    if (is_node_of(child, SyntaxKind::MATH) && !math) {
      math = child.node();
      continue;
    }
    if (!child.is_token() || kind_of(child) == SyntaxKind::COMMENT) return std::nullopt;
    if (math) {
      append_token(after, after_control_word, child.token());
    } else {
      append_token(before, before_control_word, child.token());
    }
  }
  if (!math || before.empty()) return std::nullopt;
  const std::vector<SyntaxElement> content = collect_children(*math, context.margins_absorbed);
  const auto last = std::find_if(content.rbegin(), content.rend(),
                                 [](const SyntaxElement& e) { return !is_blank(e); });
  if (last == content.rend()) {
    return Ir::verbatim_owned(before + after);
  }
  // The spaces put inside the delimiters must not split what is read as one piece.
  const std::optional<SyntaxToken> first_inner = first_token_of(content.front());
  if (first_inner && first_inner == math->first_token()) {
    const std::optional<SyntaxToken> delimiter = first_inner->prev_token();
    if (delimiter && glued_pair(*delimiter, *first_inner)) return std::nullopt;
  }
  if (const std::optional<SyntaxToken> last_inner = last_token_of(*last)) {
    if (kind_of(*last_inner) == SyntaxKind::HASH) return std::nullopt;
  }
  // After a comment or a `\\` the run has ended its line already.
  const bool ends_line =
      is_token_of(*last, SyntaxKind::COMMENT) || is_node_of(*last, SyntaxKind::LINE_BREAK);
  const bool keeps_break = !ends_line && ends_after_open_verbatim(content, context);
  const std::size_t hang = char_count(before) + 1;
  Ir padded = Ir::concat(Ir::verbatim_borrowed(" "), math_tokens(content, context, compact),
                         keeps_break                  ? Ir::hard_line()
                         : ends_line || after.empty() ? Ir::empty()
                                                      : Ir::verbatim_borrowed(" "));
  return Ir::align(Ir::concat(Ir::verbatim_owned(std::move(before)),
                              Ir::indent_by(hang, std::move(padded)),
                              Ir::verbatim_owned(std::move(after))));
}

// A command of math content. Inside scripts (`compact`) its math arguments keep the compact
// spacing of the script. A line break among its own parts (`\mathbb` NL `{Z}`, `\frac{1}` NL
// `{2}`) is a space, as between the symbols around it, so the formula's lines are joined there
// too; one after a comment stays. Nothing when the command gets its ordinary layout: written on
// one line outside scripts, or a `\begin` or `\end` that opens no environment, which keeps its
// text.
std::optional<Ir> math_command_layout(const SyntaxNode& command, const FormatContext& context,
                                      bool compact) {
  if (compact && has_math_argument(command, context)) {
    return format_command(command, context, CommandSetting::Script);
  }
  if (!has_newline_child(command)) return std::nullopt;
  static constexpr std::array<std::string_view, 2> kDelimiters{"begin", "end"};
  if (is_command_named(SyntaxElement(command), kDelimiters)) return std::nullopt;
  return format_command(command, context, compact ? CommandSetting::Script : CommandSetting::Math);
}

} // namespace

std::optional<Ir> format_math_body(bool is_token, const SyntaxElement& element,
                                   const FormatContext& context, bool compact) {
  if (is_token) return std::nullopt;
  const SyntaxNode& node = element.node();
  const SyntaxKind kind = kind_of(node);
  switch (kind) {
  case SyntaxKind::SCRIPTED:
  case SyntaxKind::SUBSCRIPT:
  case SyntaxKind::SUPERSCRIPT:
  case SyntaxKind::GROUP:
  case SyntaxKind::LEFT_RIGHT:
    break;
  case SyntaxKind::COMMAND:
    // On a line of a display that keeps the author's lines, the line breaks of a command of the
    // run are the author's too: its ordinary layout keeps them.
    if (!compact && (context.math_lines_kept || !has_newline_child(node))) return std::nullopt;
    break;
  default:
    return std::nullopt;
  }
  if (!math_layout_applies(node, context)) return std::nullopt;
  // These layouts nest through the math run, not through `format_node`: they count the depth
  // themselves, so that deep nesting ends in a copy as written all the same.
  FormatContext inner = context;
  ++inner.depth;
  // The base of a scripted element stands on the run's line; what is inside the others is
  // joined.
  if (kind != SyntaxKind::SCRIPTED) inner.math_lines_kept = false;
  switch (kind) {
  case SyntaxKind::GROUP:
    return group_layout(node, inner, compact);
  case SyntaxKind::LEFT_RIGHT:
    return left_right_layout(node, inner, compact);
  case SyntaxKind::COMMAND:
    return math_command_layout(node, inner, compact);
  default:
    return scripts_layout(node, inner, compact);
  }
}

} // namespace quorvel::formatter::core
