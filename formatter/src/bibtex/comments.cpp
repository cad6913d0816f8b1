#include "bibtex/comments.hpp"

namespace quorvel::bib::formatter {

namespace {

// The comment without the blanks that end its line. A form feed or a vertical tab there is a
// character of the comment, which the layout keeps like any other.
std::string comment_text(const tree::GreenNode& comment) {
  std::string text = comment.text();
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The comments inside a field: between its name and value, and around the `#` of its value.
void comments_inside(const tree::GreenNode& field, std::vector<std::string>& out) {
  for (const tree::GreenElement* child : field.children()) {
    if (!child->is_node()) continue;
    const SyntaxKind kind = green_kind(*child);
    if (kind == SyntaxKind::COMMENT) {
      out.push_back(comment_text(*child->as_node()));
    } else if (kind == SyntaxKind::VALUE) {
      for (const tree::GreenElement* part : child->as_node()->children()) {
        if (part->is_node() && green_kind(*part) == SyntaxKind::COMMENT) {
          out.push_back(comment_text(*part->as_node()));
        }
      }
    }
  }
}

} // namespace

CommentPlacement place_comments(const tree::SyntaxNode& entry,
                                const std::vector<FieldRef>& fields) {
  CommentPlacement placement;
  placement.leading.resize(fields.size());
  placement.trailing.resize(fields.size());
  std::size_t next_field = 0;          // index of the next field in source order
  bool line_break_since_field = false; // since the end of the field before
  std::vector<std::string> pending;    // comments on lines of their own, waiting for a field
  const tree::GreenNode& green = entry.green();
  for (const tree::GreenElement* child : green.children()) {
    const SyntaxKind kind = green_kind(*child);
    if (kind == SyntaxKind::NEWLINE) {
      line_break_since_field = true;
    } else if (kind == SyntaxKind::FIELD) {
      std::vector<std::string>& leading = placement.leading[next_field];
      leading.insert(leading.end(), std::make_move_iterator(pending.begin()),
                     std::make_move_iterator(pending.end()));
      pending.clear();
      comments_inside(*child->as_node(), leading);
      ++next_field;
      line_break_since_field = false;
    } else if (kind == SyntaxKind::COMMENT) {
      std::string text = comment_text(*child->as_node());
      if (next_field > 0 && !line_break_since_field) {
        placement.trailing[next_field - 1].push_back(std::move(text));
      } else {
        pending.push_back(std::move(text));
      }
    }
  }
  placement.loose = std::move(pending);
  return placement;
}

} // namespace quorvel::bib::formatter
