#pragma once

#include "parser/grammar/parser.hpp"

#include <string_view>

// The grammar's error reports that format a message. They live apart from the recursive
// productions (and are never inlined into them) so that formatting costs no stack per nesting
// level.
namespace quorvel::parser::grammar::messages {

// "unclosed environment `{}`" over [begin, name_end).
[[gnu::noinline]] void unclosed_environment(Parser& p, std::string_view name, TokenIndex begin,
                                            TokenIndex name_end);
// "unclosed environment `{}` (found `\end{{}}`)" over [begin, name_end); the found name is read
// after the `\end` at the cursor.
[[gnu::noinline]] void environment_mismatch(Parser& p, std::string_view name, TokenIndex begin,
                                            TokenIndex name_end);
// "unclosed `{}`" with an optional suffix, over the opener [open, open_end).
[[gnu::noinline]] void unclosed_formula(Parser& p, std::string_view opener, bool blank_line,
                                        TokenIndex open, TokenIndex open_end);
// "unmatched `{}`" over the current token.
[[gnu::noinline]] void unmatched_closer(Parser& p, std::string_view closer);
// "missing delimiter after `{}`" at the current token.
[[gnu::noinline]] void missing_delimiter(Parser& p, std::string_view name);

} // namespace quorvel::parser::grammar::messages
