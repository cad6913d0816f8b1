#include "parser/reparse/region.hpp"

#include "parser/reparse/context.hpp"
#include "parser/reparse/errors.hpp"
#include "parser/reparse/fragment.hpp"
#include "parser/reparse/guards.hpp"
#include "parser/reparse/relex_lines.hpp"
#include "parser/reparse/token.hpp"
#include "syntax/latex/nodes.hpp"

#include <limits>

namespace quorvel::parser::reparse::region {
namespace {

using syntax::SyntaxKind;

// The longest region the strategy reparses (twice); a longer one declines.
constexpr std::size_t kMaxRegion = 64 * 1024;

SyntaxKind kind_of(const tree::GreenElement& e) {
  return syntax::from_raw(e.kind());
}
SyntaxKind kind_of(const tree::SyntaxNode& n) {
  return syntax::from_raw(n.raw_kind());
}
SyntaxKind kind_of(const tree::SyntaxToken& t) {
  return syntax::from_raw(t.raw_kind());
}

bool is_blank(SyntaxKind k) {
  return k == SyntaxKind::WHITESPACE || k == SyntaxKind::NEWLINE;
}
bool is_text_token(SyntaxKind k) {
  return is_blank(k) || k == SyntaxKind::WORD;
}

// A stretch of children of one node, replaced by the children of a fragment parse.
struct Region {
  tree::SyntaxNode holder;
  std::uint32_t first = 0; // index of the first child replaced
  std::uint32_t count = 0; // children replaced
  std::size_t start = 0;   // their byte range in the old text
  std::size_t end = 0;
};

enum class Form : std::uint8_t {
  Join,      // paragraphs joined at the root: the errors of the new piece are merged
  Paragraph, // one paragraph stays one paragraph without errors
  Run,       // paragraphs around an edit in a content body: the errors are merged
};

// Where the region's children sit in the holder's content: what comes before and after them.
struct Edges {
  bool at_body_start = false; // right after an environment's BEGIN, with no blank line between
  bool after_comment = false; // whole-line comments stand between the region and a blank line
  bool before_end = false;    // the environment's END follows the region
};

std::uint32_t index_at(const tree::GreenNode& node, std::size_t relative) {
  return node.child_index_at(static_cast<tree::TextSize>(relative));
}

// Whether the children of `holder` before index `i` end with trivia that hold a blank line.
bool blank_line_before(const tree::GreenNode& holder, std::uint32_t i) {
  int newlines = 0;
  while (i > 0) {
    const SyntaxKind k = kind_of(*holder.child(--i));
    if (!syntax::is_trivia(k)) return false;
    if (k == SyntaxKind::NEWLINE) {
      if (++newlines == 2) return true;
    } else if (k == SyntaxKind::COMMENT) {
      newlines = 0;
    }
  }
  return false;
}

// Whether a comment stands among the trivia children of `holder` between index `i` and the
// blank line before it: a run of whole-line comments there joins the command that follows it.
bool comment_before(const tree::GreenNode& holder, std::uint32_t i) {
  int newlines = 0;
  while (i > 0) {
    const SyntaxKind k = kind_of(*holder.child(--i));
    if (!syntax::is_trivia(k)) return false;
    if (k == SyntaxKind::COMMENT) return true;
    if (k == SyntaxKind::NEWLINE && ++newlines == 2) return false;
  }
  return false;
}

// Whether the trivia children of `holder` from index `i` on hold a blank line before anything
// else.
bool blank_line_from(const tree::GreenNode& holder, std::uint32_t i) {
  int newlines = 0;
  for (; i < holder.child_count(); ++i) {
    const SyntaxKind k = kind_of(*holder.child(i));
    if (!syntax::is_trivia(k)) return false;
    if (k == SyntaxKind::NEWLINE) {
      if (++newlines == 2) return true;
    } else if (k == SyntaxKind::COMMENT) {
      newlines = 0;
    }
  }
  return false;
}

// The content children of a holder: a ROOT's all, an environment's between BEGIN and END.
struct Content {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  bool has_end = false;
};
std::optional<Content> content_of(const tree::SyntaxNode& holder) {
  const tree::GreenNode& g = holder.green();
  Content c{0, g.child_count(), false};
  if (kind_of(holder) == SyntaxKind::ROOT) return c;
  if (kind_of(holder) != SyntaxKind::ENVIRONMENT || g.child_count() == 0 ||
      kind_of(*g.child(0)) != SyntaxKind::BEGIN)
    return std::nullopt;
  c.first = 1;
  if (c.end > 1 && kind_of(*g.child(c.end - 1)) == SyntaxKind::END) {
    --c.end;
    c.has_end = true;
  }
  for (std::uint32_t i = c.first; i < c.end; ++i) {
    const SyntaxKind k = kind_of(*g.child(i));
    // A math, verbatim or macrocode body holds no paragraphs of content.
    if (k == SyntaxKind::MATH || k == SyntaxKind::VERBATIM_BODY) return std::nullopt;
  }
  return c;
}

bool is_macrocode(const tree::SyntaxNode& environment) {
  const std::optional<tree::SyntaxNode> begin = syntax::first_begin(environment);
  if (!begin) return false;
  const std::optional<std::string> name = syntax::Begin::name_group_text(*begin);
  return name && name->find("macrocode") != std::string::npos;
}

// The first significant token of a token list, or nullptr.
const Token* first_significant(std::span<const Token> tokens) {
  for (const Token& t : tokens)
    if (!syntax::is_trivia(t.kind)) return &t;
  return nullptr;
}

// Right after `\begin{...}` the arguments of the environment are read from what follows, with
// no blank line between: a star, a brace group, a bracket or a verbatim argument there would
// change them.
bool may_extend_begin(std::span<const Token> tokens) {
  if (guards::blank_lines(tokens) > 0) {
    // Only the trivia before the first significant token matter.
    std::size_t lead = 0;
    while (lead < tokens.size() && syntax::is_trivia(tokens[lead].kind))
      ++lead;
    if (guards::blank_lines(tokens.subspan(0, lead)) > 0) return false;
  }
  const Token* t = first_significant(tokens);
  if (!t) return false;
  return t->kind == SyntaxKind::L_BRACE || t->kind == SyntaxKind::L_BRACKET ||
         t->kind == SyntaxKind::VERB || (t->kind == SyntaxKind::WORD && t->text() == "*");
}

std::optional<ReparseOutput> prove_and_splice(const PreviousParse& previous,
                                              const tree::SyntaxNode& root, const Region& region,
                                              Form form, Edges edges, const Edit& edit,
                                              std::string_view new_text) {
  if (region.end - region.start > kMaxRegion) return std::nullopt;
  if (edit.start < region.start || edit.end > region.end) return std::nullopt;
  const std::string_view old_piece = previous.text.substr(region.start, region.end - region.start);
  Edit local = edit;
  local.start -= region.start;
  local.end -= region.start;
  const std::string new_piece = local.apply(old_piece);
  if (new_piece.size() > kMaxRegion) return std::nullopt;

  // The old piece alone must give the region's children exactly.
  const std::optional<FragmentParse> old_parse = parse_piece(previous, old_piece, previous.dtx);
  if (!old_parse || !old_parse->output.errors.empty()) return std::nullopt;
  const tree::GreenNode& old_root = *old_parse->output.green;
  if (old_root.child_count() != region.count) return std::nullopt;
  for (std::uint32_t i = 0; i < region.count; ++i) {
    if (!tree::green_equal(*old_root.child(i), *region.holder.green().child(region.first + i)))
      return std::nullopt;
  }

  const std::optional<FragmentParse> new_parse = parse_piece(previous, new_piece, previous.dtx);
  if (!new_parse) return std::nullopt;
  const tree::GreenNode& new_root = *new_parse->output.green;
  if (form == Form::Paragraph &&
      (!new_parse->output.errors.empty() || new_root.child_count() != 1 ||
       kind_of(*new_root.child(0)) != SyntaxKind::PARAGRAPH))
    return std::nullopt;

  const std::vector<Token>& old_tokens = old_parse->tokens;
  const std::vector<Token>& new_tokens = new_parse->tokens;
  if (!guards::same_structure(old_tokens, new_tokens) ||
      !guards::machines_agree(old_tokens, new_tokens, previous.declarations))
    return std::nullopt;
  if (old_tokens.size() != new_tokens.size() && guards::def_scan_reaches(root, edit.start))
    return std::nullopt;
  // A region that starts after a blank line must start with what the content loop starts a
  // paragraph with; one at the start of a body must leave the environment's arguments alone.
  if (edges.at_body_start) {
    if (may_extend_begin(old_tokens) || may_extend_begin(new_tokens)) return std::nullopt;
  } else if (region.start != 0) {
    if (new_tokens.empty() || syntax::is_trivia(new_tokens.front().kind)) return std::nullopt;
    // Comments before the region join a command it starts with.
    const auto head = [](const std::vector<Token>& t) {
      return std::span(t).first(std::min<std::size_t>(1, t.size()));
    };
    if (edges.after_comment && !guards::same_structure(head(old_tokens), head(new_tokens)))
      return std::nullopt;
  }
  // A bracket's look-ahead stops at a blank line but passes an `\end`: with the END right after
  // the region, removing a blank line may let it reach past the region.
  if (edges.before_end && guards::blank_lines(new_tokens) < guards::blank_lines(old_tokens))
    return std::nullopt;
  // Statements end at words with `;`, which a piece parsed on its own does not know of.
  if (edit.insert.find(';') != std::string::npos &&
      guards::is_statement_body(region.holder, previous.declarations))
    return std::nullopt;

  if (!new_parse->output.errors.empty() && inside_unfinished(region.holder)) return std::nullopt;
  std::optional<std::vector<ParseError>> errors =
      form == Form::Paragraph
          ? shift_errors(previous.errors, region.start, region.end, edit)
          : merge_errors(previous.errors, region.start, region.end, new_parse->output.errors, edit);
  if (!errors) return std::nullopt;
  const std::vector<TokenView> replacement = views_of(new_tokens);
  if (!relex_lines_hold(previous, root, region.start, region.end, replacement, edit, new_text))
    return std::nullopt;

  std::vector<tree::GreenElementRef> children;
  children.reserve(new_root.child_count());
  for (const tree::GreenElement* c : new_root.children())
    children.push_back(tree::GreenElementRef::share(c));
  tree::GreenNodeRef green = region.holder.splice_children(region.first, region.count, children);
  return finish(std::move(green), std::move(*errors), ReparseStrategy::RegionLevel,
                new_text.size());
}

// First form: an edit that replaces the blank trivia between two root-level paragraphs.
std::optional<ReparseOutput> join_paragraphs(const PreviousParse& previous,
                                             const tree::SyntaxNode& root, const Edit& edit,
                                             std::string_view new_text) {
  if (previous.dtx || edit.start == edit.end) return std::nullopt;
  const tree::GreenNode& g = root.green();
  if (g.child_count() == 0) return std::nullopt;
  std::uint32_t first = index_at(g, edit.start);
  while (first > 0 && g.child_offset(first) >= edit.start)
    --first;
  std::uint32_t touched_first = g.child_count();
  std::uint32_t touched_last = 0;
  std::uint32_t touched = 0;
  for (std::uint32_t i = first; i < g.child_count() && g.child_offset(i) < edit.end; ++i) {
    const std::size_t s = g.child_offset(i);
    const std::size_t e = s + g.child(i)->text_len();
    if (!(edit.start < e && edit.end > s)) continue;
    if (!g.child(i)->is_token() || !is_blank(kind_of(*g.child(i)))) return std::nullopt;
    touched_first = std::min(touched_first, i);
    touched_last = i;
    ++touched;
  }
  if (touched < 2) return std::nullopt;
  std::uint32_t before = touched_first;
  while (before > 0 && is_blank(kind_of(*g.child(before - 1))))
    --before;
  if (before == 0 || kind_of(*g.child(before - 1)) != SyntaxKind::PARAGRAPH) return std::nullopt;
  --before;
  std::uint32_t after = touched_last + 1;
  while (after < g.child_count() && is_blank(kind_of(*g.child(after))))
    ++after;
  if (after == g.child_count() || kind_of(*g.child(after)) != SyntaxKind::PARAGRAPH)
    return std::nullopt;
  Region region{root, before, after - before + 1, g.child_offset(before),
                g.child_offset(after) + g.child(after)->text_len()};
  return prove_and_splice(previous, root, region, Form::Join, Edges{}, edit, new_text);
}

// The holder of a paragraph and where the paragraph sits in it.
Edges edges_of(const tree::SyntaxNode& holder, const Content& content, std::uint32_t first,
               std::uint32_t end) {
  Edges edges;
  const tree::GreenNode& g = holder.green();
  edges.at_body_start = kind_of(holder) == SyntaxKind::ENVIRONMENT && !blank_line_before(g, first);
  edges.after_comment = comment_before(g, first);
  edges.before_end = content.has_end && end == content.end;
  return edges;
}

// Second form: a replacement of two or more words and blanks of one paragraph.
std::optional<ReparseOutput> within_paragraph(const PreviousParse& previous,
                                              const tree::SyntaxNode& root, const Edit& edit,
                                              std::string_view new_text) {
  if (edit.start == edit.end) return std::nullopt;
  const tree::SyntaxElement covering = root.covering_element(tree::TextRange(
      static_cast<tree::TextSize>(edit.start), static_cast<tree::TextSize>(edit.end)));
  std::optional<tree::SyntaxNode> paragraph;
  for (std::optional<tree::SyntaxNode> n = covering.is_token() ? covering.token().parent()
                                                               : covering.node();
       n; n = n->parent()) {
    if (kind_of(*n) == SyntaxKind::PARAGRAPH) paragraph = n;
  }
  if (!paragraph) return std::nullopt;
  int touched = 0;
  for (const tree::SyntaxElement& e : paragraph->descendants_with_tokens()) {
    if (!e.is_token()) continue;
    const tree::TextRange r = e.text_range();
    if (!(r.start() < edit.end && r.end() > edit.start)) continue;
    if (e.token().parent() != *paragraph || !is_text_token(kind_of(e.token()))) return std::nullopt;
    ++touched;
  }
  if (touched < 2) return std::nullopt;
  const std::optional<tree::SyntaxNode> holder = paragraph->parent();
  if (!holder || guards::inside_math(*holder)) return std::nullopt;
  const std::optional<Content> content = content_of(*holder);
  if (!content) return std::nullopt;
  const std::uint32_t index = paragraph->index();
  const tree::TextRange range = paragraph->text_range();
  Region region{*holder, index, 1, range.start(), range.end()};
  return prove_and_splice(previous, root, region, Form::Paragraph,
                          edges_of(*holder, *content, index, index + 1), edit, new_text);
}

// The smallest node around an edit: for an insertion between two tokens, the node that holds
// both.
tree::SyntaxNode anchor_of(const tree::SyntaxNode& root, const Edit& edit) {
  if (edit.start != edit.end) {
    const tree::SyntaxElement covering = root.covering_element(tree::TextRange(
        static_cast<tree::TextSize>(edit.start), static_cast<tree::TextSize>(edit.end)));
    return covering.is_token() ? covering.token().parent() : covering.node();
  }
  const tree::SyntaxNode::TokenAtOffset at =
      root.token_at_offset(static_cast<tree::TextSize>(edit.start));
  if (at.is_none()) return root;
  tree::SyntaxNode node = at.left().parent();
  if (at.kind() == tree::SyntaxNode::TokenAtOffset::Kind::Between) {
    while (node.text_range().end() <= edit.start) {
      std::optional<tree::SyntaxNode> up = node.parent();
      if (!up) break;
      node = *up;
    }
  }
  return node;
}

// Third form: the paragraphs around an edit that only adds or removes words and blanks, in the
// content of the root or of an environment: typing between words, at the end of a paragraph or
// of the text, or a new paragraph.
std::optional<ReparseOutput> paragraph_run(const PreviousParse& previous,
                                           const tree::SyntaxNode& root, const Edit& edit,
                                           std::string_view new_text) {
  if (previous.dtx) return std::nullopt;
  // What the edit removes may be words and blanks only, and nothing it touches may be read by a
  // construct as a name or argument that steers the parse (an environment's name, a definition).
  std::vector<tree::SyntaxToken> touched;
  if (edit.start == edit.end) {
    touched = touched_tokens(root, edit);
  } else {
    const tree::SyntaxElement covering = root.covering_element(tree::TextRange(
        static_cast<tree::TextSize>(edit.start), static_cast<tree::TextSize>(edit.end)));
    if (covering.is_token()) {
      touched.push_back(covering.token());
    } else {
      for (const tree::SyntaxElement& e : covering.node().descendants_with_tokens()) {
        if (!e.is_token()) continue;
        const tree::TextRange r = e.text_range();
        if (r.start() < edit.end && r.end() > edit.start) touched.push_back(e.token());
      }
    }
    for (const tree::SyntaxToken& t : touched)
      if (!is_text_token(kind_of(t))) return std::nullopt;
  }
  for (const tree::SyntaxToken& t : touched)
    if (token_context(t) == TokenContext::Refuse) return std::nullopt;
  // The holder: the node around the edit's paragraph, or the content node around the edit.
  std::optional<tree::SyntaxNode> holder;
  std::optional<Content> content;
  for (std::optional<tree::SyntaxNode> n = anchor_of(root, edit); n; n = n->parent()) {
    if (kind_of(*n) == SyntaxKind::PARAGRAPH) {
      holder = n->parent();
      if (holder) content = content_of(*holder);
      break;
    }
    if (kind_of(*n) == SyntaxKind::ROOT || kind_of(*n) == SyntaxKind::ENVIRONMENT) {
      if ((content = content_of(*n))) {
        holder = n;
        break;
      }
    }
  }
  if (!holder || !content || guards::inside_math(*holder)) return std::nullopt;
  if (kind_of(*holder) == SyntaxKind::ENVIRONMENT && is_macrocode(*holder)) return std::nullopt;

  // The holder's children that hold or border the edit, widened to paragraph boundaries.
  const tree::GreenNode& g = holder->green();
  const std::size_t base = holder->offset();
  std::uint32_t first = content->end;
  std::uint32_t end = content->first;
  for (std::uint32_t i = content->first; i < content->end; ++i) {
    const std::size_t s = base + g.child_offset(i);
    const std::size_t e = s + g.child(i)->text_len();
    if (e < edit.start || s > edit.end) continue;
    first = std::min(first, i);
    end = i + 1;
  }
  if (first >= end) {
    // The edit lies outside the content (in BEGIN or END), or the content is empty.
    if (content->end != content->first) return std::nullopt;
    first = end = content->end;
  }
  while (first > content->first &&
         !(blank_line_before(g, first) && !syntax::is_trivia(kind_of(*g.child(first)))))
    --first;
  while (end < content->end && !blank_line_from(g, end))
    ++end;
  const auto offset_of = [&](std::uint32_t i) {
    return base +
           (i < g.child_count() ? std::size_t{g.child_offset(i)} : std::size_t{g.text_len()});
  };
  Region region{*holder, first, end - first, offset_of(first), offset_of(end)};
  return prove_and_splice(previous, root, region, Form::Run,
                          edges_of(*holder, *content, first, end), edit, new_text);
}

} // namespace

std::optional<ReparseOutput> reparse(const PreviousParse& previous, const Edit& edit,
                                     std::string_view new_text) {
  if (!is_plain_text(edit.insert) || edit.end > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  const tree::SyntaxNode root =
      tree::SyntaxNode::new_root(tree::GreenNodeRef::share(&previous.green));
  if (auto out = join_paragraphs(previous, root, edit, new_text)) return out;
  if (auto out = within_paragraph(previous, root, edit, new_text)) return out;
  return paragraph_run(previous, root, edit, new_text);
}

} // namespace quorvel::parser::reparse::region

namespace quorvel::parser::reparse {

bool is_plain_text(std::string_view text) {
  return text.find_first_of("#$%&:@[\\]^_{}~") == std::string_view::npos;
}

} // namespace quorvel::parser::reparse
