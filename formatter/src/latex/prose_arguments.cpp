#include "latex/prose_arguments.hpp"

#include "latex/node_predicates.hpp"
#include "latex/open_verbatim.hpp"
#include "latex/tree_access.hpp"

#include <algorithm>

namespace quorvel::formatter::core {

namespace {

using semantic::ArgKind;
using semantic::ContentKind;

// Arguments nested deeper than this stay whole (their layout is the dispatcher's), so that the
// opening never recurses without bound.
constexpr int kMaxOpenDepth = 64;

bool ends_in_comment(const SyntaxElement& element) {
  if (element.is_token()) return kind_of(element) == SyntaxKind::COMMENT;
  const std::optional<SyntaxToken> last = element.node().last_token();
  return last && kind_of(*last) == SyntaxKind::COMMENT;
}

bool has_prose_argument(const semantic::CommandSignature& signature) {
  return std::any_of(
      signature.args.begin(), signature.args.end(),
      [](const semantic::ArgSpec& arg) { return arg.content == ContentKind::Prose; });
}

std::optional<ArgKind> argument_kind(const SyntaxElement& element) {
  if (is_node_of(element, SyntaxKind::GROUP)) return ArgKind::Req;
  if (is_node_of(element, SyntaxKind::OPTIONAL)) return ArgKind::Opt;
  return std::nullopt;
}

// A command whose prose arguments the opening opens. An argument whose last line ends with a
// verbatim command without its argument stays closed: the flow would join its closing brace onto
// that line, where the command reads it as its own.
bool opened_command(const SyntaxNode& command, const FormatContext& context) {
  const semantic::CommandSignature* signature = command_signature(command, context);
  return signature && signature->is_inline && has_prose_argument(*signature) &&
         !argument_ends_with_open_verbatim_line(command, context);
}

class Opener {
public:
  Opener(const FormatContext& context, bool tighten) : context_(context), tighten_(tighten) {}

  void add_all(std::span<const SyntaxElement> elements, int depth) {
    for (const SyntaxElement& element : elements)
      add(element, depth);
  }

  // The same for a list the caller is done with: its elements move over.
  void add_all(std::vector<SyntaxElement>&& elements) {
    out_.reserve(elements.size());
    for (SyntaxElement& element : elements)
      add(std::move(element), 0);
  }

  std::vector<SyntaxElement> take() { return std::move(out_); }

private:
  void add(SyntaxElement element, int depth) {
    if (depth < kMaxOpenDepth && is_node_of(element, SyntaxKind::COMMAND) &&
        opened_command(element.node(), context_)) {
      open_command(element.node(), *command_signature(element.node(), context_), depth);
      return;
    }
    out_.push_back(std::move(element));
  }

  // Whether the element at `index` of the command's children is an argument that matches the
  // signature from `position` (without advancing it).
  bool matches_at(const SyntaxNode& command, std::uint32_t index,
                  const semantic::CommandSignature& signature, std::size_t position) const {
    if (index >= command.child_count()) return false;
    const std::optional<ArgKind> kind = argument_kind(command.child_at(index));
    return kind && semantic::match_next_arg(signature.args.items(), position, *kind) != nullptr;
  }

  void open_command(const SyntaxNode& command, const semantic::CommandSignature& signature,
                    int depth) {
    std::size_t position = 0;
    for (std::uint32_t i = 0; i < command.child_count(); ++i) {
      SyntaxElement child = command.child_at(i);
      if (child.is_token()) {
        if (tighten_ && is_trivia_run_kind(kind_of(child)) && !after_comment() &&
            next_argument_matches(command, i, signature, position)) {
          continue;
        }
        out_.push_back(std::move(child));
        continue;
      }
      const std::optional<ArgKind> kind = argument_kind(child);
      if (!kind) {
        out_.push_back(std::move(child));
        continue;
      }
      const semantic::ArgSpec* arg =
          semantic::match_next_arg(signature.args.items(), position, *kind);
      if (arg && arg->content == ContentKind::Prose) {
        open_argument(child.node(), *kind, depth);
      } else {
        out_.push_back(std::move(child));
      }
    }
  }

  bool next_argument_matches(const SyntaxNode& command, std::uint32_t i,
                             const semantic::CommandSignature& signature,
                             std::size_t position) const {
    std::uint32_t j = i + 1;
    while (j < command.child_count() && command.child_at(j).is_token() &&
           is_trivia_run_kind(kind_of(command.child_at(j))))
      ++j;
    return matches_at(command, j, signature, position);
  }

  bool after_comment() const {
    return !out_.empty() && is_token_of(out_.back(), SyntaxKind::COMMENT);
  }

  // The delimiters, and between them the contents without their edge white space.
  void open_argument(const SyntaxNode& argument, ArgKind kind, int depth) {
    const SyntaxKind open = kind == ArgKind::Req ? SyntaxKind::L_BRACE : SyntaxKind::L_BRACKET;
    const SyntaxKind close = kind == ArgKind::Req ? SyntaxKind::R_BRACE : SyntaxKind::R_BRACKET;
    const std::vector<SyntaxElement> children = node_children(argument);
    if (children.size() < 2 || !is_token_of(children.front(), open) ||
        !is_token_of(children.back(), close)) {
      out_.push_back(SyntaxElement(argument));
      return;
    }
    std::size_t first = 1;
    std::size_t last = children.size() - 1;
    const std::span<const SyntaxElement> contents(children.data() + first, last - first);
    // An empty line at an edge of the contents ends a paragraph inside the argument, which the
    // flow around it would not keep: the argument is laid out as a whole.
    if (edge_holds_empty_line(contents, false)) {
      out_.push_back(SyntaxElement(argument));
      return;
    }
    const auto blank = [](const SyntaxElement& e) {
      return e.is_token() && is_trivia_run_kind(kind_of(e));
    };
    while (first < last && blank(children[first]))
      ++first;
    const bool blank_end = edge_holds_empty_line(contents.subspan(first - 1), true);
    while (last > first && blank(children[last - 1]))
      --last;
    if (blank_end) {
      out_.push_back(SyntaxElement(argument));
      return;
    }
    // A comment that ends the contents keeps the line break after it, or the closing
    // delimiter would become part of the comment.
    if (last < children.size() - 1 && last > first && ends_in_comment(children[last - 1])) {
      last = children.size() - 1;
    }
    // A lone backslash keeps the line break after it (the first of the blank line trimmed), or
    // it would escape the closing delimiter.
    if (last < children.size() - 1 && last > first && children[last - 1].is_token() &&
        is_lone_backslash(children[last - 1].token())) {
      ++last;
    }
    out_.push_back(children.front());
    add_all(std::span(children).subspan(first, last - first), depth + 1);
    out_.push_back(children.back());
  }

  const FormatContext& context_;
  bool tighten_;
  std::vector<SyntaxElement> out_;
};

} // namespace

std::vector<SyntaxElement> splice_statements(std::vector<SyntaxElement> elements) {
  return splice_statements(std::move(elements), [](const SyntaxNode&) { return true; });
}

std::vector<SyntaxElement> splice_statements(std::vector<SyntaxElement> elements,
                                             const std::function<bool(const SyntaxNode&)>& splice) {
  const auto spliced = [&splice](const SyntaxElement& e) {
    return is_node_of(e, SyntaxKind::STATEMENT) && splice(e.node());
  };
  if (std::none_of(elements.begin(), elements.end(), spliced)) return elements;
  std::vector<SyntaxElement> out;
  out.reserve(elements.size());
  for (SyntaxElement& element : elements) {
    if (!spliced(element)) {
      out.push_back(std::move(element));
      continue;
    }
    for (SyntaxElement& child : node_children(element.node()))
      out.push_back(std::move(child));
  }
  return out;
}

bool opens_children(const SyntaxNode& node, const FormatContext& context) {
  const tree::GreenNode& green = node.green();
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (!child->is_node()) continue;
    const auto kind = static_cast<SyntaxKind>(child->kind());
    if (kind == SyntaxKind::STATEMENT) return true;
    if (kind == SyntaxKind::COMMAND && opened_command(node.child_at(i).node(), context)) {
      return true;
    }
  }
  return false;
}

std::vector<SyntaxElement> open_prose_arguments(std::vector<SyntaxElement> elements,
                                                const FormatContext& context,
                                                bool tighten_arguments) {
  // Most runs open nothing: they are handed back as they are.
  const bool any = std::any_of(elements.begin(), elements.end(), [&](const SyntaxElement& e) {
    return is_node_of(e, SyntaxKind::COMMAND) && opened_command(e.node(), context);
  });
  if (!any) return elements;
  Opener opener(context, tighten_arguments);
  opener.add_all(std::move(elements));
  return opener.take();
}

} // namespace quorvel::formatter::core
