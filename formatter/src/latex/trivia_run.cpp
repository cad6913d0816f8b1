#include "latex/trivia_run.hpp"

#include "latex/green_walk.hpp"

namespace quorvel::formatter::core {

namespace {

// A command named `\url`, whatever the document makes of it: joining its gap is always sound.
bool is_url_command(const tree::GreenElement* element) {
  if (!element || !element->is_node()) return false;
  const tree::GreenNode& node = *element->as_node();
  if (green_kind(node) != SyntaxKind::COMMAND || node.child_count() == 0) return false;
  const tree::GreenElement* name = node.child(0);
  return name->is_token() && name->as_token()->text() == "\\url";
}

// A line feed, a carriage return before one, or a carriage return alone: one line break each.
std::size_t count_line_breaks(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++count;
  }
  return count;
}

// The blanks after the last line break of a blank's text.
std::string_view blanks_after_line_break(std::string_view text) {
  const std::size_t last = text.find_last_of("\n\r");
  return last == std::string_view::npos ? text : text.substr(last + 1);
}

} // namespace

TriviaRun run_spacing(std::size_t newlines, std::string whitespace) {
  if (newlines == 0) return {RunSpacing{RunSpacing::Text{std::move(whitespace)}}, 0};
  if (newlines == 1) return {RunSpacing{RunSpacing::Text{" "}}, 1};
  return {RunSpacing{RunSpacing::Paragraph{}}, newlines};
}

std::size_t held_line_breaks(const tree::GreenToken& blank, const tree::GreenElement* before) {
  if (!holds_line_break(blank.text()) || is_url_command(before)) return 0;
  return count_line_breaks(blank.text());
}

std::size_t held_line_breaks(const SyntaxToken& blank) {
  if (!holds_line_break(blank.text())) return 0;
  const std::optional<SyntaxElement> before = blank.prev_sibling_or_token();
  if (before && before->is_node() && is_url_command(&before->node().green())) return 0;
  return count_line_breaks(blank.text());
}

void add_blank(const SyntaxToken& blank, std::size_t& newlines, std::string& buffer) {
  const std::string_view text = blank.text();
  if (!holds_line_break(text)) {
    buffer.append(text);
    return;
  }
  const std::size_t held = held_line_breaks(blank);
  if (held == 0) {
    buffer.append(" ");
    return;
  }
  newlines += held;
  buffer.assign(blanks_after_line_break(text));
}

} // namespace quorvel::formatter::core
