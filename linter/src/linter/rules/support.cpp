/*
 * Finds a command's control word by scanning its direct children in the green tree, and bases the
 * name, token and range lookups on that one index. A neighbour is found by descending to the edge
 * token of an element and then stepping one token, so whitespace and comments count as neighbours.
 * The character helpers work on UTF-8 text, and the remaining functions test paths or look names
 * up in the document's own signatures.
 */
#include "linter/rules/support.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::linter::rules {

namespace {

// The index of the first CONTROL_WORD child, read from the green node without making cursors.
std::optional<std::uint32_t> control_word_index(const SyntaxNode& command) {
  const tree::GreenNode& green = command.green();
  const auto wanted = syntax::to_raw(SyntaxKind::CONTROL_WORD);
  for (std::uint32_t i = 0; i < green.child_count(); ++i) {
    const tree::GreenElement* child = green.child(i);
    // A control word nested inside a child node does not count, so an argument cannot lend its
    // name to the command around it.
    if (!child->is_node() && child->kind() == wanted) return i;
  }
  return std::nullopt;
}

} // namespace

std::string_view command_name(const SyntaxNode& command) {
  const std::optional<std::uint32_t> index = control_word_index(command);
  if (!index) return {};
  // The index points at a token child, so `as_token()` has a token to give. The result is a view,
  // so it must not outlive the text it points into.
  std::string_view text = command.green().child(*index)->as_token()->text();
  while (!text.empty() && text.front() == '\\')
    text.remove_prefix(1);
  return text;
}

std::optional<SyntaxToken> first_control_word(const SyntaxNode& command) {
  const std::optional<std::uint32_t> index = control_word_index(command);
  if (!index) return std::nullopt;
  // The green index is reused for the cursor, which works because both number nodes and tokens in
  // one sequence.
  return command.child_at(*index).token();
}

tree::TextRange control_word_or_node_range(const SyntaxNode& command) {
  if (const std::optional<SyntaxToken> word = first_control_word(command)) {
    return word->text_range();
  }
  return command.text_range();
}

std::optional<SyntaxToken> first_token_of(const SyntaxElement& element) {
  if (element.is_token()) return element.token();
  return element.node().first_token();
}

std::optional<SyntaxToken> last_token_of(const SyntaxElement& element) {
  if (element.is_token()) return element.token();
  return element.node().last_token();
}

std::optional<SyntaxToken> token_before(const SyntaxElement& element) {
  const std::optional<SyntaxToken> first = first_token_of(element);
  if (!first) return std::nullopt;
  return first->prev_token();
}

std::optional<SyntaxToken> token_after(const SyntaxElement& element) {
  const std::optional<SyntaxToken> last = last_token_of(element);
  if (!last) return std::nullopt;
  return last->next_token();
}

char32_t last_char(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t pos = text.size() - 1;
  // Steps back over continuation bytes to the start of the last character. For `aé`, three bytes
  // long, it goes from 2 to 1 and decodes there.
  while (pos > 0 && !unicode::is_char_boundary(text, pos))
    --pos;
  return unicode::decode_at(text, pos).code_point;
}

char32_t first_char(std::string_view text) {
  if (text.empty()) return 0;
  return unicode::decode_at(text, 0).code_point;
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c);
  return unicode::is_alphanumeric(c);
}

bool has_extension(std::string_view path, std::string_view extension) {
  // Only the last path component is searched, so the dot in `v1.2/main` is not taken for an
  // extension.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (ext.size() != extension.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    // Only the path is lowered: `Foo.STY` matches `sty`, but an `extension` passed in capitals
    // matches nothing.
    const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? static_cast<char>(ext[i] + 32) : ext[i];
    if (c != extension[i]) return false;
  }
  return true;
}

bool is_macro_code(const LintContext& context) {
  const std::string_view path = context.path();
  return has_extension(path, "sty") || has_extension(path, "cls") || path.ends_with(".code.tex") ||
         context.reads_at_as_letter();
}

bool document_defines_command(const LintContext& context, std::string_view name) {
  return context.document_signatures().command(name) != nullptr;
}

bool document_defines_environment(const LintContext& context, std::string_view name) {
  return context.document_signatures().environment(name) != nullptr;
}

} // namespace quorvel::linter::rules
