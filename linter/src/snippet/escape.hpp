#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from documents and file systems made safe and measurable for a terminal.
namespace quorvel::snippet {

// The text with every byte that is not part of well-formed UTF-8 shown as U+FFFD, and every
// control character but the tab (C0, DEL and C1) shown as "\u{1B}" and the like, so that
// nothing taken from a document can drive the terminal.
std::string escape_for_terminal(std::string_view text);

// The display width of escaped text: wide characters count 2, combining marks 0, a tab
// `tab_width`.
std::size_t display_width(std::string_view escaped, std::size_t tab_width);

} // namespace quorvel::snippet
