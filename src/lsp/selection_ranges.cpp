/*
 * Turns requested cursor positions into nested selection ranges. Positions are read leniently from
 * the parameters. For LaTeX the tree is fetched once, and each position becomes a byte offset,
 * then a token, then the ranges of that token and its ancestors, innermost first. That chain is
 * walked backwards to build the JSON, because a child object holds its parent and the parent has
 * to exist first. A `.bib` request needs no tree and echoes its positions.
 */
#include "lsp/selection_ranges.hpp"

#include "lsp/open_document_tree.hpp"
#include "lsp/protocol.hpp"
#include "lsp/text_range.hpp"
#include "syntax/latex/nodes.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace quorvel::lsp {

namespace {

using syntax::SyntaxKind;

bool is_blank_trivia(const tree::SyntaxToken& token) {
  const SyntaxKind kind = syntax::kind_of_token(token);
  return kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE ||
         kind == SyntaxKind::NEWLINE;
}

// The token a cursor stands on: the one it is inside, or at a boundary the right one, unless
// that is blank trivia after a real token (the end of a word selects the word, not the space).
std::optional<tree::SyntaxToken> token_at(const tree::SyntaxNode& root, tree::TextSize offset) {
  const auto found = root.token_at_offset(offset);
  switch (found.kind()) {
  case tree::SyntaxNode::TokenAtOffset::Kind::None:
    return std::nullopt;
  case tree::SyntaxNode::TokenAtOffset::Kind::Single:
    return found.left();
  case tree::SyntaxNode::TokenAtOffset::Kind::Between:
    // With the offset at 3 in `foo bar` the word on the left wins over the space; at 4 the left
    // token is blank, so `bar` is taken.
    if (is_blank_trivia(found.right()) && !is_blank_trivia(found.left())) return found.left();
    return found.right();
  }
  return std::nullopt;
}

// Innermost first, each range once.
std::vector<tree::TextRange> range_chain(const tree::SyntaxNode& root, tree::TextSize offset) {
  std::vector<tree::TextRange> chain;
  const auto add = [&chain](tree::TextRange range) {
    // A node with a single child covers the same range as that child. Comparing with the last
    // entry is enough, since ranges only grow on the way up.
    if (chain.empty() || chain.back() != range) chain.push_back(range);
  };
  if (const std::optional<tree::SyntaxToken> token = token_at(root, offset)) {
    add(token->text_range());
    for (const tree::SyntaxNode& node : token->ancestors())
      add(node.text_range());
  } else {
    // Without a token the root's range still goes in, so the chain is never empty and the answer
    // is never null.
    add(root.text_range());
  }
  return chain;
}

std::vector<text::Position> requested_positions(const Json& params) {
  std::vector<text::Position> positions;
  if (!params.is_object()) return positions;
  const auto list = params.find("positions");
  if (list == params.end() || !list->is_array()) return positions;
  const auto number = [](const Json& position, const char* key) -> std::uint32_t {
    const auto value = position.find(key);
    // Any non-negative integer, whether it was read from text or built in code as signed.
    if (value == position.end() || !value->is_number_integer()) return 0;
    // Values too large are clamped: 4294967296 becomes 4294967295, where a plain cast would wrap
    // to 0.
    if (value->is_number_unsigned())
      return static_cast<std::uint32_t>(std::min<std::uint64_t>(
          value->get<std::uint64_t>(), std::numeric_limits<std::uint32_t>::max()));
    const std::int64_t signed_value = value->get<std::int64_t>();
    if (signed_value < 0) return 0;
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(signed_value, std::numeric_limits<std::uint32_t>::max()));
  };
  for (const Json& position : *list) {
    if (!position.is_object()) {
      // A malformed entry keeps its place with a default position, because the client pairs
      // answers with positions by index.
      positions.push_back({});
      continue;
    }
    positions.push_back({number(position, "line"), number(position, "character")});
  }
  return positions;
}

} // namespace

namespace selection_range {

Json selection_range_at(const tree::SyntaxNode& root, const text::PositionMapper& mapper,
                        text::Position position) {
  const std::size_t offset = mapper.offset_of(position.line, position.character);
  const std::vector<tree::TextRange> chain = range_chain(root, static_cast<tree::TextSize>(offset));
  Json answer;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Json inner{{"range", range_of(mapper, *it)}};
    // For the chain 3..6, 0..10 the first pass builds 0..10 without a parent, and the second puts
    // it inside 3..6. The moved-from `answer` is assigned again right below.
    if (!answer.is_null()) inner["parent"] = std::move(answer);
    answer = std::move(inner);
  }
  return answer;
}

} // namespace selection_range

Json selection_ranges(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                      const Json& params) {
  const std::vector<text::Position> positions = requested_positions(params);
  Json answers = Json::array();
  if (request.kind == discovery::FileKind::Bib) {
    for (const text::Position& position : positions)
      answers.push_back(Json{{"range", Range{position, position}}});
    return answers;
  }
  const tree::SyntaxNode root = plain_latex_tree(snapshot, request);
  for (const text::Position& position : positions)
    answers.push_back(
        selection_range::selection_range_at(root, request.buffer->mapper(), position));
  return answers;
}

} // namespace quorvel::lsp
