#include "base/internal_error.hpp"
#include "parser/huge_pages.hpp"
#include "parser/parse.hpp"
#include "tree/green_builder.hpp"
#include "unicode/utf8.hpp"

#include <span>

namespace quorvel::parser::tree_builder {
namespace {

using syntax::SyntaxKind;

const Token& token_at(std::span<const Token> tokens, std::uint32_t index) {
  if (index >= tokens.size()) {
    base::internal_error("tree builder: token index out of bounds");
  }
  return tokens[index];
}

const TokenSlice& slice_at(std::span<const TokenSlice> slices, std::uint32_t index) {
  if (index >= slices.size()) base::internal_error("tree builder: slice index out of bounds");
  return slices[index];
}

std::string_view slice_text(const Token& token, std::uint32_t start, std::uint32_t end) {
  const std::string_view text = token.text();
  if (start > end || end > text.size() || !unicode::is_char_boundary(text, start) ||
      !unicode::is_char_boundary(text, end)) {
    base::internal_error("tree builder: token slice outside its token or its characters");
  }
  return text.substr(start, end - start);
}

// What a consuming build may give back while it runs: the events it has replayed and, when
// the caller gives them up too, the tokens before the one it is at. Lists under a few
// megabytes are kept whole: the system calls would cost more than the memory is worth.
class Release {
public:
  Release(std::vector<Token>* tokens, const std::vector<Event>* events)
      : tokens_(tokens != nullptr && tokens->size() * sizeof(Token) >= kMinBytes ? tokens
                                                                                 : nullptr),
        events_(events != nullptr && events->size() * sizeof(Event) >= kMinBytes ? events
                                                                                 : nullptr) {}

  bool active() const { return tokens_ != nullptr || events_ != nullptr; }

  // Called before the event at `event` (which takes token `token` or later) is replayed.
  void upto(std::size_t event, std::uint32_t token) {
    if (event < next_check_) return;
    next_check_ = event + kStride;
    if (events_ != nullptr) release_pages(events_->data(), event * sizeof(Event));
    if (tokens_ != nullptr && token > tokens_done_) {
      tokens_done_ = token;
      release_pages(tokens_->data(), std::size_t{token} * sizeof(Token));
    }
  }

  // The first token that is still there to be read.
  std::uint32_t first_token() const { return tokens_done_; }

private:
  static constexpr std::size_t kMinBytes = std::size_t{8} << 20;
  // Events between two releases: 2 MiB of them.
  static constexpr std::size_t kStride = (std::size_t{2} << 20) / sizeof(Event);

  std::vector<Token>* tokens_;
  const std::vector<Event>* events_;
  std::size_t next_check_ = kStride;
  std::uint32_t tokens_done_ = 0;
};

const Token& token_for(std::span<const Token> tokens, std::uint32_t index, const Release& release) {
  // Events take the tokens in order; one that reaches back behind a released token would
  // read an emptied one.
  if (index < release.first_token()) {
    base::internal_error("tree builder: an event takes a token that was already released");
  }
  return token_at(tokens, index);
}

tree::GreenNodeRef replay(const std::vector<Token>& tokens, const std::vector<Event>& events,
                          std::span<const TokenSlice> slices, Release release) {
  tree::GreenBuilder builder(tokens.size());
  builder.start_node(syntax::to_raw(SyntaxKind::ROOT));
  std::size_t open = 0;
  const bool releasing = release.active();
  // Held in locals: the builder's stores could otherwise alias the lists' bounds, which would
  // then be read again for every event.
  const std::span<const Token> all_tokens(tokens);
  const std::span<const Event> all_events(events);
  for (std::size_t e = 0; e < all_events.size(); ++e) {
    const Event& event = all_events[e];
    switch (event.tag) {
    case Event::Tag::StartNode:
      // The grammar never emits ROOT or a token kind as a node; a placeholder that was never
      // filled opens nothing.
      if (event.is_placeholder()) break;
      if (!syntax::is_node_kind(event.kind) || event.kind == SyntaxKind::ROOT) {
        base::internal_error("tree builder: start event of a kind that is no inner node");
      }
      builder.start_node(syntax::to_raw(event.kind));
      ++open;
      break;
    case Event::Tag::Token: {
      if (releasing) release.upto(e, event.token);
      const Token& token = token_for(all_tokens, event.token, release);
      builder.token(syntax::to_raw(token.kind), token.text());
      break;
    }
    case Event::Tag::TokenSlice: {
      const TokenSlice& slice = slice_at(slices, event.token);
      if (releasing) release.upto(e, slice.token);
      const Token& token = token_for(all_tokens, slice.token, release);
      builder.token(syntax::to_raw(SyntaxKind::WORD), slice_text(token, slice.start, slice.end));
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

} // namespace

tree::GreenNodeRef build(const std::vector<Token>& tokens, const std::vector<Event>& events,
                         std::span<const TokenSlice> slices) {
  return replay(tokens, events, slices, Release(nullptr, nullptr));
}

tree::GreenNodeRef build_consuming(const std::vector<Token>& tokens, std::vector<Event>&& events,
                                   std::span<const TokenSlice> slices) {
  std::vector<Event> owned = std::move(events);
  return replay(tokens, owned, slices, Release(nullptr, &owned));
}

tree::GreenNodeRef build_consuming(std::vector<Token>&& tokens, std::vector<Event>&& events,
                                   std::span<const TokenSlice> slices) {
  std::vector<Token> owned_tokens = std::move(tokens);
  std::vector<Event> owned_events = std::move(events);
  return replay(owned_tokens, owned_events, slices, Release(&owned_tokens, &owned_events));
}

} // namespace quorvel::parser::tree_builder
