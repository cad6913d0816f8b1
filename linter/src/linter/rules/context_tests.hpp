#pragma once

#include "linter/context.hpp"
#include "tree/cursor.hpp"

#include <string_view>

// Tests that keep the prose rules silent where an argument holds identifiers, code or
// specifications rather than typeset text.
namespace quorvel::linter::rules {

using NameTest = bool (*)(std::string_view name);
using WordTest = bool (*)(std::string_view text);

// Whether any argument (GROUP or OPTIONAL child of a named command) enclosing the element
// belongs to a command that `accept` takes.
bool in_argument_of(const tree::SyntaxElement& element, NameTest accept);
bool in_argument_of(const tree::SyntaxElement& element, const LintContext& context,
                    bool (*accept)(const LintContext&, std::string_view name));

// Whether the nearest enclosing argument belongs to a command that `accept` takes, directly or
// through the previous siblings of the group (whitespace, one word that `word_test` accepts,
// and line breaks when `pass_newlines`).
bool nearest_argument_of(const tree::SyntaxElement& element, NameTest accept, WordTest word_test,
                         bool pass_newlines);

// Labels, references, citations, glossary entries, colours and the document's aliases of them.
bool in_key_argument(const tree::SyntaxElement& element, const LintContext& context);
bool in_texttt_argument(const tree::SyntaxElement& element);
// Text set in the typewriter font: an argument of `\texttt`, or a group that opens with `\tt` or
// `\ttfamily` (`{\tt "a"}`).
bool in_typewriter_text(const tree::SyntaxElement& element);
bool in_describe_argument(const tree::SyntaxElement& element);
// The column span of a table rule command such as `\cmidrule(lr){2-3}`.
bool in_rule_command_argument(const tree::SyntaxElement& element);
bool in_pgfmath_argument(const tree::SyntaxElement& element);
bool in_foreach_list(const tree::SyntaxElement& element);
bool in_picture_environment(const tree::SyntaxElement& element);
bool in_lua_argument(const tree::SyntaxElement& element);
bool in_pdfmap_argument(const tree::SyntaxElement& element);
bool in_math_font_argument(const tree::SyntaxElement& element);

// `(lr)`, `(l)`, `(r)`: the trim of a `\cmidrule`.
bool is_cmidrule_trim(std::string_view text);

} // namespace quorvel::linter::rules
