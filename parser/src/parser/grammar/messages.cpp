/*
 * Formats the grammar's error texts and hands them to the parser. Reports about something left
 * open carry the range of its opener; the others go through p.error, without a range.
 */
#include "parser/grammar/messages.hpp"

#include "parser/grammar/prescan.hpp"

#include <fmt/format.h>

namespace quorvel::parser::grammar::messages {

void unclosed_environment(Parser& p, std::string_view name, TokenIndex begin, TokenIndex name_end) {
  p.error_at(fmt::format("unclosed environment `{}`", name), begin, name_end);
}

void environment_mismatch(Parser& p, std::string_view name, TokenIndex begin, TokenIndex name_end) {
  // The cursor must be on the `\end`. Without a braced name the message shows an empty one,
  // `\end{}`. In the format string `{{` and `}}` print single braces, so a found `b` gives
  // `\end{b}`.
  const auto found = braced_name(p.tokens, p.pos);
  p.error_at(fmt::format("unclosed environment `{}` (found `\\end{{{}}}`)", name,
                         found ? std::string_view(*found) : std::string_view()),
             begin, name_end);
}

void unclosed_formula(Parser& p, std::string_view opener, bool blank_line, TokenIndex open,
                      TokenIndex open_end) {
  p.error_at(fmt::format("unclosed `{}`{}", opener, blank_line ? " (a blank line ends math)" : ""),
             open, open_end);
}

void unmatched_closer(Parser& p, std::string_view closer) {
  p.error(fmt::format("unmatched `{}`", closer));
}

void missing_delimiter(Parser& p, std::string_view name) {
  p.error(fmt::format("missing delimiter after `{}`", name));
}

} // namespace quorvel::parser::grammar::messages
