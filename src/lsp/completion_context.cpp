/*
 * Works out from a syntax tree and a byte offset what is being completed and what has been typed
 * so far. A control word or a fresh backslash at the cursor is recognised first. Otherwise
 * group_context looks for the braces around the cursor, on the left token and then on the right
 * one, and finds the environment delimiter or command they belong to. For a command,
 * argument_context maps its name and the argument's index to a kind. The prefix holds only text in
 * front of the cursor.
 */
#include "lsp/completion_context.hpp"

#include "semantic/completion.hpp"
#include "semantic/reference_tables.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace quorvel::lsp {

namespace {

using syntax::SyntaxKind;
using tree::SyntaxNode;
using tree::SyntaxToken;
using tree::TextSize;

// Works on whole code points, so a blank that takes several bytes is removed completely and not
// cut in the middle.
std::string_view without_leading_white_space(std::string_view text) {
  while (!text.empty()) {
    const unicode::Decoded decoded = unicode::decode_at(text, 0);
    if (!unicode::is_white_space(decoded.code_point)) break;
    text.remove_prefix(decoded.length);
  }
  return text;
}

// For arguments that hold a list, where only the entry at the cursor counts: "sec:a, sec:b" gives
// "sec:b", and "sec:a," gives an empty prefix. Without a comma the whole text is used. Trailing
// blanks stay.
std::string last_comma_piece(std::string_view text) {
  const std::size_t comma = text.rfind(',');
  if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
  return std::string(without_leading_white_space(text));
}

// For arguments that hold one value: a comma is kept as part of the text.
std::string trimmed_start(std::string_view text) {
  return std::string(without_leading_white_space(text));
}

// The text of the group's tokens before the offset, at any depth, without any brace token.
std::string group_text_before(const SyntaxNode& group, TextSize offset) {
  std::string text;
  for (const tree::SyntaxElement& element : group.descendants_with_tokens()) {
    const SyntaxToken* token = element.as_token();
    if (token == nullptr) continue;
    const SyntaxKind kind = syntax::kind_of_token(*token);
    if (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE) continue;
    const tree::TextRange range = token->text_range();
    // Tokens come in document order, so once one starts at or after the offset the rest do too.
    if (range.start() >= offset) break;
    const std::string_view piece = token->text();
    // The token under the cursor is cut at it: with a token from 6 to 14 and the offset at 12, its
    // first 6 bytes are added.
    text += range.end() <= offset ? piece : piece.substr(0, offset - range.start());
  }
  return text;
}

// The innermost GROUP or NAME_GROUP around a token, unless a command, an environment or one of
// its delimiters comes first.
std::optional<SyntaxNode> enclosing_group(const SyntaxToken& token) {
  for (const SyntaxNode& node : token.ancestors()) {
    switch (syntax::kind_of_node(node)) {
    case SyntaxKind::GROUP:
    case SyntaxKind::NAME_GROUP:
      return node;
    // Ending the walk here keeps text of an inner command or environment from being taken for the
    // argument of a command further out. Kinds not named in this switch are passed over.
    case SyntaxKind::COMMAND:
    case SyntaxKind::ENVIRONMENT:
    case SyntaxKind::BEGIN:
    case SyntaxKind::END:
    case SyntaxKind::ROOT:
      return std::nullopt;
    default:
      break;
    }
  }
  return std::nullopt;
}

// Whether the offset lies between the group's braces: a cursor before its opening brace or after
// its closing brace stands outside the argument, though a brace token touches it.
bool inside_braces(const SyntaxNode& group, TextSize offset) {
  const tree::TextRange range = group.text_range();
  // At the start of the range the cursor is still in front of the opening brace.
  if (offset <= range.start()) return false;
  if (offset < range.end()) return true;
  // The offset is now at the end of the group, which counts as inside only while the group is
  // unclosed. In "{ab" the cursor after "b" can still extend the argument; in "{ab}" the cursor
  // after the brace cannot.
  const std::optional<SyntaxToken> last = group.last_token();
  if (!last || last->text_range().is_empty()) return true;
  const SyntaxKind kind = syntax::kind_of_token(*last);
  // The closing brace must belong to this very group. In "{a{b}" the last brace closes the inner
  // group, so the outer one is still open.
  return kind != SyntaxKind::R_BRACE || last->parent() != group;
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (const std::string_view candidate : names)
    if (name == candidate) return true;
  return false;
}

// The other fields keep their defaults; callers set those that their kind uses.
CompletionContext with(ContextKind kind, std::string prefix) {
  CompletionContext context;
  context.kind = kind;
  context.prefix = std::move(prefix);
  return context;
}

// The context of argument `index` (counting brace groups only) of the command `name`.
std::optional<CompletionContext> argument_context(std::string_view name, std::uint32_t index,
                                                  const std::string& before) {
  if (index == 0 && semantic::reference_kind(name) != semantic::ReferenceKind::None)
    return with(ContextKind::Label, last_comma_piece(before));
  if (index == 0 && semantic::citation_kind(name) != semantic::CitationKind::None)
    return with(ContextKind::Citation, last_comma_piece(before));
  if (index == 0 && semantic::is_glossary_reference(name))
    return with(ContextKind::GlossaryKey, trimmed_start(before));

  const auto files = [&](FileCompletionKind kind) {
    // A path is passed on exactly as typed, with leading blanks and commas kept, unlike the other
    // argument kinds.
    CompletionContext context = with(ContextKind::FilePath, before);
    context.files = kind;
    return context;
  };
  if ((index == 0 && is_one_of(name, {"input", "include", "subfile", "subfileinclude"})) ||
      (index == 1 && is_one_of(name, {"import", "subimport"})))
    return files(FileCompletionKind::Tex);
  if (index == 0 && is_one_of(name, {"bibliography", "addbibresource"}))
    return files(FileCompletionKind::Bib);
  if (index == 0 && name == "includegraphics") return files(FileCompletionKind::Graphics);

  const auto packages = [&](FileCompletionKind kind) {
    // Several packages can be loaded by one command, so only the entry after the last comma is the
    // prefix.
    CompletionContext context = with(ContextKind::PackageOrClass, last_comma_piece(before));
    context.files = kind;
    return context;
  };
  if (index == 0 && is_one_of(name, {"usepackage", "RequirePackage"}))
    return packages(FileCompletionKind::Package);
  if (index == 0 && is_one_of(name, {"documentclass", "LoadClass", "LoadClassWithOptions"}))
    return packages(FileCompletionKind::Class);

  // `\colorlet` names the new colour in its first group and refers to an existing one in the
  // second. `\fcolorbox` takes a colour in both of its first two groups, for the frame and the
  // background.
  if ((index == 0 && is_one_of(name, {"color", "textcolor", "pagecolor", "colorbox"})) ||
      (index == 1 && name == "colorlet") || (index <= 1 && name == "fcolorbox"))
    return with(ContextKind::Color, trimmed_start(before));
  if (index == 1 && is_one_of(name, {"definecolor", "providecolor"}))
    return with(ContextKind::ColorModel, trimmed_start(before));

  if (index == 0 && (name == "usetikzlibrary" || name == "usepgflibrary")) {
    CompletionContext context = with(ContextKind::TikzLibrary, last_comma_piece(before));
    context.libraries = name == "usetikzlibrary" ? TikzLibraryList::Tikz : TikzLibraryList::Pgf;
    return context;
  }
  if (const auto values = semantic::completion::arg_values(name, index)) {
    CompletionContext context = with(ContextKind::ArgumentValue, trimmed_start(before));
    // The values are copied into the context, so completion_candidates can filter them without
    // looking the command up again.
    context.values.assign(values->begin(), values->end());
    return context;
  }
  return std::nullopt;
}

// Gives no value when the token is not in a usable group, which lets completion_context try the
// next token.
std::optional<CompletionContext>
group_context(const SyntaxToken& token, TextSize offset,
              const declarations::ResolvedDeclarations& declarations) {
  const std::optional<SyntaxNode> group = enclosing_group(token);
  if (!group || !inside_braces(*group, offset)) return std::nullopt;
  const std::optional<SyntaxNode> parent = group->parent();
  if (!parent) return std::nullopt;
  const SyntaxKind parent_kind = syntax::kind_of_node(*parent);

  if (syntax::kind_of_node(*group) == SyntaxKind::NAME_GROUP) {
    // A name group counts only as the name in `\begin` or `\end`; under another parent it gives no
    // context.
    if (parent_kind != SyntaxKind::BEGIN && parent_kind != SyntaxKind::END) return std::nullopt;
    CompletionContext context = with(ContextKind::Environment, group_text_before(*group, offset));
    context.is_end = parent_kind == SyntaxKind::END;
    return context;
  }
  if (parent_kind != SyntaxKind::COMMAND) return std::nullopt;
  const std::optional<tree::CompactString> written = syntax::Command::name(*parent);
  if (!written) return std::nullopt;

  // Counts the brace groups in front of this one. Children of other kinds do not count, so in
  // `\includegraphics[width=3cm]{fig` the file name has index 0, and in `\colorlet{a}{b` the
  // second group has index 1.
  std::uint32_t index = 0;
  for (const SyntaxNode& child : parent->children()) {
    if (child == *group) break;
    if (syntax::kind_of_node(child) == SyntaxKind::GROUP) ++index;
  }
  std::string_view name = written->view();
  // A declared command is looked up under the name it behaves like. The index is still the one
  // counted in the command as written.
  if (const auto target = declarations.like_target(name)) name = *target;
  return argument_context(name, index, group_text_before(*group, offset));
}

} // namespace

CompletionContext completion_context(const SyntaxNode& root, std::size_t offset,
                                     const declarations::ResolvedDeclarations& declarations) {
  const auto at =
      static_cast<TextSize>(std::min<std::size_t>(offset, std::numeric_limits<TextSize>::max()));
  const SyntaxNode::TokenAtOffset tokens = root.token_at_offset(at);
  if (tokens.is_none()) return {};
  const SyntaxToken& left = tokens.left();
  const tree::TextRange left_range = left.text_range();

  const SyntaxKind left_kind = syntax::kind_of_token(left);
  // The start is excluded because a cursor in front of the backslash is not in this word; the end
  // is included because that is where the cursor stands while the name is being typed.
  if (left_kind == SyntaxKind::CONTROL_WORD && left_range.start() < at && at <= left_range.end()) {
    const std::string_view text = left.text();
    // Skips the backslash. If the token has nothing after it the search finds no position, and the
    // minimum turns that into the length of the text.
    const std::size_t name_start = std::min(text.find_first_not_of('\\'), text.size());
    const std::size_t cut = at - left_range.start();
    return with(ContextKind::Command,
                cut > name_start ? std::string(text.substr(name_start, cut - name_start)) : "");
  }
  // A backslash just typed before a character that is no letter (a line break, a blank, a
  // brace, a dollar) makes a control symbol with that character; the cursor right after the
  // backslash still starts a command name.
  if (left_kind == SyntaxKind::CONTROL_SYMBOL && at == left_range.start() + 1)
    return with(ContextKind::Command, "");

  // The left token goes first because the text being typed ends at the cursor.
  if (auto context = group_context(left, at, declarations)) return std::move(*context);
  // Between two tokens the left one may belong to something already closed, such as the brace
  // ending a nested command, while the right one still lies in the outer argument.
  if (tokens.kind() == SyntaxNode::TokenAtOffset::Kind::Between)
    if (auto context = group_context(tokens.right(), at, declarations)) return std::move(*context);
  return {};
}

} // namespace quorvel::lsp
