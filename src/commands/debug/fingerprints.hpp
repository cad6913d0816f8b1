#pragma once

// What the content and comment checks of `debug format` compare: texts that ignore layout.

#include <string>
#include <string_view>

namespace quorvel::commands::debug {

// The non-trivia tokens of the text's parse without configuration, concatenated.
std::string parsed_content(std::string_view text, bool at_letter, bool dtx);

// The text of every comment of the text's parse without configuration, in document order,
// without its trailing white space, joined by "\n" (a comment that trims to nothing keeps its
// place; no comment gives the empty text).
std::string comment_texts(std::string_view text, bool at_letter, bool dtx);

// The text without its trailing Unicode white space.
std::string_view trim_trailing_white_space(std::string_view text);

} // namespace quorvel::commands::debug
