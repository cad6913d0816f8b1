/*
 * Looks up names, brace groups and source ranges in LaTeX syntax trees. The finders scan a node's
 * direct children for the first match, and the other accessors build on them: an environment leads
 * to its BEGIN child, that to its NAME_GROUP, and that to the group's plain text. A child missing
 * along this path comes back as nullopt. Nothing is kept between calls, so their order does not
 * matter.
 */
#include "syntax/latex/nodes.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::syntax {

SyntaxKind kind_of_node(const SyntaxNode& node) {
  return from_raw(node.raw_kind());
}
SyntaxKind kind_of_token(const SyntaxToken& token) {
  return from_raw(token.raw_kind());
}
SyntaxKind kind_of(const SyntaxElement& element) {
  return from_raw(element.raw_kind());
}
TextRange element_text_range(const SyntaxElement& element) {
  return element.text_range();
}

namespace {

// Index-based scan over direct children, so that finders allocate only for the match.
template <class Pred>
std::optional<std::uint32_t> find_child(const SyntaxNode& node, Pred pred) {
  const tree::GreenNode& g = node.green();
  for (std::uint32_t i = 0; i < g.child_count(); ++i) {
    // The index counts tokens and nodes alike, as child_at expects when callers turn it into a
    // cursor.
    if (pred(*g.child(i))) return i;
  }
  return std::nullopt;
}

bool has_kind(const tree::GreenElement& e, SyntaxKind kind) {
  return from_raw(e.kind()) == kind;
}

} // namespace

std::optional<SyntaxToken> first_control_word(const SyntaxNode& node) {
  auto i = find_child(node, [](const tree::GreenElement& e) {
    return e.is_token() && has_kind(e, SyntaxKind::CONTROL_WORD);
  });
  if (!i) return std::nullopt;
  return node.child_at(*i).token();
}

std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, SyntaxKind kind) {
  auto i = find_child(
      node, [kind](const tree::GreenElement& e) { return e.is_node() && has_kind(e, kind); });
  if (!i) return std::nullopt;
  return node.child_at(*i).node();
}

std::optional<SyntaxNode> nth_group(const SyntaxNode& node, std::uint32_t n) {
  std::uint32_t seen = 0;
  auto i = find_child(node, [&](const tree::GreenElement& e) {
    // The counter sits last in the && chain, so only GROUP nodes advance it. With children GROUP,
    // WORD, GROUP and n = 1, the first group compares 0, the word is not counted, and the second
    // group matches at child index 2.
    return e.is_node() && has_kind(e, SyntaxKind::GROUP) && seen++ == n;
  });
  if (!i) return std::nullopt;
  return node.child_at(*i).node();
}

std::optional<std::string> nth_group_text(const SyntaxNode& node, std::uint32_t n) {
  auto g = nth_group(node, n);
  if (!g) return std::nullopt;
  return Group::plain_text_string(*g);
}

// The constructor is private, so this check guarantees that a Group holds a GROUP node. The static
// helpers take bare nodes instead and do not test the kind.
std::optional<Group> Group::cast(SyntaxNode node) {
  if (kind_of_node(node) != SyntaxKind::GROUP) return std::nullopt;
  return Group(std::move(node));
}

// Also used on NAME_GROUP nodes. For `{ab}` at offset 10 the brace moves inner_start to 11, the
// text becomes "ab" and content is 11..13.
std::optional<PlainText> Group::plain_text(const SyntaxNode& group) {
  PlainText out;
  out.inner_start = group.offset();
  const tree::GreenNode& g = group.green();
  std::optional<TextSize> first_start;
  TextSize last_end = 0;
  for (std::uint32_t i = 0; i < g.child_count(); ++i) {
    const tree::GreenElement* c = g.child(i);
    // One nested node rejects the whole group, even when text was already collected.
    if (c->is_node()) return std::nullopt;
    // Child offsets are relative to the group; adding its offset gives positions in the source.
    const TextSize start = group.offset() + g.child_offset(i);
    switch (from_raw(c->kind())) {
    case SyntaxKind::HASH:
      return std::nullopt;
    case SyntaxKind::L_BRACE:
      out.inner_start = start + c->text_len();
      break;
    case SyntaxKind::R_BRACE:
      break;
    default:
      // Whitespace, comments and brackets land here too, so they count as content and appear in
      // the text.
      out.text.append(c->as_token()->text());
      if (!first_start) first_start = start;
      last_end = start + c->text_len();
      break;
    }
  }
  if (first_start) out.content = TextRange(*first_start, last_end);
  return out;
}

std::optional<std::string> Group::plain_text_string(const SyntaxNode& group) {
  auto p = plain_text(group);
  if (!p) return std::nullopt;
  return std::move(p->text);
}

std::optional<std::pair<TextRange, std::string>>
Group::plain_text_with_range(const SyntaxNode& group) {
  auto p = plain_text(group);
  if (!p) return std::nullopt;
  // `{}` at offset 10 has no content and gives the empty range at 11, a usable position between
  // the braces.
  TextRange range = p->content ? *p->content : TextRange::empty_at(p->inner_start);
  return std::make_pair(range, std::move(p->text));
}

// Works on characters rather than tokens, so nested nodes are kept: `{a{b}}` gives `a{b}`. Each
// brace is tested separately, so an unclosed `{ab` still loses its opening one. The second
// emptiness test matters for a lone `{`, which is empty by then.
std::string Group::inner_text(const SyntaxNode& node) {
  std::string text = node.text();
  if (!text.empty() && text.front() == '{') text.erase(0, 1);
  if (!text.empty() && text.back() == '}') text.pop_back();
  return text;
}

std::optional<Optional> Optional::cast(SyntaxNode node) {
  if (kind_of_node(node) != SyntaxKind::OPTIONAL) return std::nullopt;
  return Optional(std::move(node));
}

std::optional<ControlWord> ControlWord::cast(SyntaxToken token) {
  if (kind_of_token(token) != SyntaxKind::CONTROL_WORD) return std::nullopt;
  return ControlWord(std::move(token));
}

std::optional<Command> Command::cast(SyntaxNode node) {
  if (kind_of_node(node) != SyntaxKind::COMMAND) return std::nullopt;
  return Command(std::move(node));
}

std::optional<CompactString> Command::name(const SyntaxNode& node) {
  auto cw = first_control_word(node);
  if (!cw) return std::nullopt;
  std::string_view text = cw->text();
  // A control word made of backslashes alone yields an empty name, not nullopt.
  while (!text.empty() && text.front() == '\\')
    text.remove_prefix(1);
  return CompactString(text);
}

std::optional<std::pair<TextRange, std::string>>
Command::group_text_with_range(const SyntaxNode& node, std::uint32_t n) {
  auto g = nth_group(node, n);
  if (!g) return std::nullopt;
  return Group::plain_text_with_range(*g);
}

TextRange Command::head_range(const SyntaxNode& node) {
  auto g = nth_group(node, 0);
  if (!g) return node.text_range();
  // For `\cmd{a}{b}` at offset 5 the range is 5..12: anything between the command and its first
  // group is covered, later groups are not.
  return TextRange(node.offset(), g->text_range().end());
}

std::optional<Environment> Environment::cast(SyntaxNode node) {
  if (kind_of_node(node) != SyntaxKind::ENVIRONMENT) return std::nullopt;
  return Environment(std::move(node));
}

std::optional<std::string> Environment::name(const SyntaxNode& env) {
  auto b = first_begin(env);
  if (!b) return std::nullopt;
  return Begin::name(*b);
}

std::optional<std::string> Begin::name(const SyntaxNode& begin) {
  // A NAME_GROUP decides the result even when its text is not plain: the answer is then nullopt,
  // without trying the control word.
  if (auto g = name_group(begin)) return Group::plain_text_string(*g);
  return delimiter_command_name(begin);
}

std::optional<std::string> Begin::name_group_text(const SyntaxNode& node) {
  auto g = name_group(node);
  if (!g) return std::nullopt;
  return Group::plain_text_string(*g);
}

std::optional<TextRange> Begin::name_range(const SyntaxNode& node) {
  auto g = name_group(node);
  if (!g) return std::nullopt;
  auto p = Group::plain_text(*g);
  // Stricter than name: `\begin{}` has the empty string as its name but no name range.
  if (!p || !p->content || p->content->is_empty()) return std::nullopt;
  return p->content;
}

std::optional<TextRange> control_word_range(const SyntaxNode& node) {
  auto cw = first_control_word(node);
  if (!cw) return std::nullopt;
  return cw->text_range();
}

std::optional<std::string> delimiter_command_name(const SyntaxNode& node) {
  auto cw = first_control_word(node);
  if (!cw) return std::nullopt;
  std::string_view text = cw->text();
  // The size test comes first because front() needs a non-empty view. Rejecting `\begin` keeps a
  // BEGIN node that lacks its NAME_GROUP from being named "begin".
  if (text.size() <= 1 || text.front() != '\\' || text == "\\begin") return std::nullopt;
  return std::string(text.substr(1));
}

std::optional<std::string> begin_end_name(const SyntaxNode& node) {
  if (kind_of_node(node) == SyntaxKind::BEGIN) return Begin::name(node);
  // No fallback to the control word here: an END node without a NAME_GROUP would otherwise be
  // called "end".
  return Begin::name_group_text(node);
}

namespace {

// Besides letters and digits, `@` occurs in internal LaTeX macro names, and `_` and `:` in expl3
// names such as `\tl_set:Nn`.
bool is_name_char(char32_t c) {
  return c == ':' || c == '@' || c == '_' || unicode::is_alphanumeric(c);
}

} // namespace

std::optional<std::string> first_command_or_verb_name(const SyntaxNode& node) {
  if (auto cmd = first_command(node)) {
    // A COMMAND child without a control word does not end the search; the VERB tokens are tried
    // next.
    if (auto name = Command::name(*cmd)) return name->str();
  }
  auto i = find_child(node, [](const tree::GreenElement& e) {
    return e.is_token() && has_kind(e, SyntaxKind::VERB);
  });
  if (!i) return std::nullopt;
  std::string_view text = unicode::trim_white_space(node.child_at(*i).token().text());
  if (text.size() < 2 || text.front() != '\\') return std::nullopt;
  std::string_view rest = text.substr(1);
  // Advances by whole code points so that multi-byte letters are judged correctly. A single other
  // character rejects the token: `\foo` gives "foo", `\verb|x|` gives nothing because of the bar.
  for (std::size_t pos = 0; pos < rest.size();) {
    auto d = unicode::decode_at(rest, pos);
    if (!is_name_char(d.code_point)) return std::nullopt;
    pos += d.length;
  }
  return std::string(rest);
}

bool is_parameter_digit(const SyntaxToken& token) {
  // Only the text is tested, not the token's kind or a preceding `#`. "0" and "12" both fail.
  std::string_view t = token.text();
  return t.size() == 1 && t[0] >= '1' && t[0] <= '9';
}

} // namespace quorvel::syntax
