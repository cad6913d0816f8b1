#pragma once

#include "linter/context.hpp"
#include "linter/finding.hpp"
#include "linter/rule.hpp"
#include "semantic/domains.hpp"
#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the LaTeX rules share: building findings, stepping through neighbouring tokens, reading
// characters of token texts, and the domain of an offset.
namespace quorvel::linter::rules {

using syntax::SyntaxKind;
using tree::SyntaxElement;
using tree::SyntaxNode;
using tree::SyntaxToken;

inline SyntaxKind kind_of(const SyntaxElement& element) {
  return syntax::kind_of(element);
}
inline SyntaxKind kind_of(const SyntaxNode& node) {
  return syntax::kind_of_node(node);
}
inline SyntaxKind kind_of(const SyntaxToken& token) {
  return syntax::kind_of_token(token);
}

inline bool is_token_of(const SyntaxElement& element, SyntaxKind kind) {
  return element.is_token() && syntax::kind_of_token(element.token()) == kind;
}
inline bool is_node_of(const SyntaxElement& element, SyntaxKind kind) {
  return element.is_node() && syntax::kind_of_node(element.node()) == kind;
}
inline bool is_trivia_kind(SyntaxKind kind) {
  return kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE ||
         kind == SyntaxKind::NEWLINE;
}

// The domain at an offset: math, text or neither.
inline semantic::DomainCode domain_at(const LintContext& context, std::size_t offset) {
  return context.argument_domains().at(static_cast<std::uint32_t>(offset));
}
inline bool in_text(const LintContext& context, std::size_t offset) {
  return domain_at(context, offset) == semantic::DomainCode::Text;
}
inline bool in_math(const LintContext& context, std::size_t offset) {
  return domain_at(context, offset) == semantic::DomainCode::Math;
}

// The command name without its backslash, or empty.
std::string_view command_name(const SyntaxNode& command);

// The first CONTROL_WORD token among the direct children of a node.
std::optional<SyntaxToken> first_control_word(const SyntaxNode& command);

// The range of the command's control word, or of the whole node.
tree::TextRange control_word_or_node_range(const SyntaxNode& command);

// The first token of a node (descending), and the token after the last one.
std::optional<SyntaxToken> first_token_of(const SyntaxElement& element);
std::optional<SyntaxToken> last_token_of(const SyntaxElement& element);
std::optional<SyntaxToken> token_before(const SyntaxElement& element);
std::optional<SyntaxToken> token_after(const SyntaxElement& element);

// The character that ends a text, and the one that starts it; U+0000 for an empty text.
char32_t last_char(std::string_view text);
char32_t first_char(std::string_view text);

inline bool is_ascii_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
inline bool is_ascii_upper(char32_t c) {
  return c >= 'A' && c <= 'Z';
}
inline bool is_ascii_lower(char32_t c) {
  return c >= 'a' && c <= 'z';
}
// An ASCII letter or digit, or what Unicode calls alphanumeric.
bool is_alphanumeric(char32_t c);

// Whether the extension of a path's file name is `extension` (lower case), in any ASCII case.
bool has_extension(std::string_view path, std::string_view extension);
inline bool has_dtx_extension(std::string_view path) {
  return has_extension(path, "dtx");
}

// Whether the document is macro code rather than a document: a package or class file, or a file
// that a package reads with `@` as a letter. Straight quotes there are strings of code (Lua,
// JavaScript, file names), and `\bgroup`/`\egroup` are the idiom of code.
bool is_macro_code(const LintContext& context);

// Whether the document defines a command or environment of that name itself.
bool document_defines_command(const LintContext& context, std::string_view name);
bool document_defines_environment(const LintContext& context, std::string_view name);

} // namespace quorvel::linter::rules
