#include "base/internal_error.hpp"
#include "parser/parse.hpp"
#include "tree/green_builder.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::parser::tree_builder {
namespace {

using syntax::SyntaxKind;

const Token& token_at(const std::vector<Token>& tokens, std::uint32_t index) {
  if (index >= tokens.size()) {
    base::internal_error("tree builder: token index out of bounds");
  }
  return tokens[index];
}

std::string_view slice_text(const Token& token, std::uint32_t start, std::uint32_t end) {
  const std::string_view text = token.text.view();
  if (start > end || end > text.size() || !unicode::is_char_boundary(text, start) ||
      !unicode::is_char_boundary(text, end)) {
    base::internal_error("tree builder: token slice outside its token or its characters");
  }
  return text.substr(start, end - start);
}

} // namespace

tree::GreenNodeRef build(const std::vector<Token>& tokens, const std::vector<Event>& events) {
  tree::GreenBuilder builder(tokens.size());
  builder.start_node(syntax::to_raw(SyntaxKind::ROOT));
  std::size_t open = 0;
  for (const Event& event : events) {
    switch (event.tag) {
    case Event::Tag::StartNode:
      // The grammar never emits ROOT or a token kind as a node; the sentinel kind marks a
      // placeholder that was never filled and opens nothing.
      if (event.kind == SyntaxKind::LAST_) break;
      if (!syntax::is_node_kind(event.kind) || event.kind == SyntaxKind::ROOT) {
        base::internal_error("tree builder: start event of a kind that is no inner node");
      }
      builder.start_node(syntax::to_raw(event.kind));
      ++open;
      break;
    case Event::Tag::Token: {
      const Token& token = token_at(tokens, event.token);
      builder.token(syntax::to_raw(token.kind), token.text);
      break;
    }
    case Event::Tag::TokenSlice: {
      const Token& token = token_at(tokens, event.token);
      builder.token(syntax::to_raw(SyntaxKind::WORD), slice_text(token, event.start, event.end));
      break;
    }
    case Event::Tag::FinishNode:
      if (open == 0) base::internal_error("tree builder: finish event without an open node");
      builder.finish_node();
      --open;
      break;
    }
  }
  if (open != 0) base::internal_error("tree builder: nodes left open at the end of the events");
  builder.finish_node();
  return builder.finish();
}

} // namespace quorvel::parser::tree_builder
