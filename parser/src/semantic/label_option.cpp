#include "semantic/label_option.hpp"

#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic {

namespace {

using syntax::SyntaxKind;
using tree::TextSize;

// One direct child of the argument between its brackets, placed in the content text. Brace
// tokens with what they enclose (the raw tail of a verbatim environment's `\begin` line) make
// one piece, as a GROUP node does.
struct Piece {
  std::size_t begin; // in the content text
  std::size_t end;
  SyntaxKind kind;     // GROUP for a brace group of tokens
  bool nested = false; // a child node or a brace group of tokens
  // For a brace group: the text between the braces and its document range, when it holds
  // plain tokens only.
  std::optional<std::pair<tree::TextRange, std::string>> plain;
};

// The content of the argument as one text, with the children it was made of.
struct Content {
  std::string text;
  TextSize start = 0; // document offset of the text's first byte
  std::vector<Piece> pieces;
};

// Gathers the tokens of a brace group from its `{`, as Group::plain_text_with_range reads a
// GROUP node: plain unless it holds a nested brace or a parameter.
class BraceRun {
public:
  BraceRun(std::size_t begin, TextSize inner_start) : begin_(begin), inner_start_(inner_start) {}

  // Takes the next token; true when it closed the group.
  bool take(const tree::SyntaxToken& token) {
    const SyntaxKind kind = syntax::kind_of_token(token);
    if (kind == SyntaxKind::R_BRACE && depth_ == 0) return true;
    if (kind == SyntaxKind::L_BRACE) ++depth_;
    if (kind == SyntaxKind::R_BRACE) --depth_;
    if (kind == SyntaxKind::L_BRACE || kind == SyntaxKind::R_BRACE || kind == SyntaxKind::HASH)
      plain_ = false;
    if (!first_) first_ = token.offset();
    last_ = token.text_range().end();
    text_.append(token.text());
    return false;
  }

  // A node inside the group: it is not plain text.
  void take_node() { plain_ = false; }

  Piece finish(std::size_t end) {
    Piece piece{begin_, end, SyntaxKind::GROUP, true, std::nullopt};
    if (plain_) {
      const tree::TextRange range =
          first_ ? tree::TextRange(*first_, last_) : tree::TextRange::empty_at(inner_start_);
      piece.plain = std::make_pair(range, std::move(text_));
    }
    return piece;
  }

private:
  std::size_t begin_;
  TextSize inner_start_;
  int depth_ = 0;
  bool plain_ = true;
  std::optional<TextSize> first_;
  TextSize last_ = 0;
  std::string text_;
};

std::optional<Content> read_content(std::span<const tree::SyntaxElement> argument) {
  Content out;
  bool opened = false;
  std::optional<BraceRun> run;
  for (const tree::SyntaxElement& child : argument) {
    const SyntaxKind kind = syntax::kind_of(child);
    if (!opened) {
      // The content starts after the opening bracket.
      if (child.is_token() && kind == SyntaxKind::L_BRACKET) {
        opened = true;
        out.start = child.text_range().end();
      }
      continue;
    }
    const std::size_t begin = out.text.size();
    if (const tree::SyntaxToken* token = child.as_token()) {
      if (!run && kind == SyntaxKind::R_BRACKET) return out;
      out.text.append(token->text());
      if (run) {
        if (run->take(*token)) {
          out.pieces.push_back(run->finish(out.text.size()));
          run.reset();
        }
      } else if (kind == SyntaxKind::L_BRACE) {
        run.emplace(begin, token->text_range().end());
      } else {
        out.pieces.push_back(Piece{begin, out.text.size(), kind, false, std::nullopt});
      }
      continue;
    }
    child.node().green().append_text(out.text);
    if (run) {
      run->take_node();
      continue;
    }
    Piece piece{begin, out.text.size(), kind, true, std::nullopt};
    if (kind == SyntaxKind::GROUP) piece.plain = syntax::Group::plain_text_with_range(child.node());
    out.pieces.push_back(std::move(piece));
  }
  return std::nullopt; // no closing bracket
}

struct Span {
  std::size_t begin;
  std::size_t end;
  bool empty() const { return begin == end; }
};

Span trim(const std::string& text, Span span) {
  const std::string_view whole(text);
  const std::string_view part = whole.substr(span.begin, span.end - span.begin);
  const std::string_view trimmed = unicode::trim_white_space(part);
  const auto begin = static_cast<std::size_t>(trimmed.data() - whole.data());
  return Span{begin, begin + trimmed.size()};
}

// The position of the first `c` inside a WORD piece within the span.
std::optional<std::size_t> find_in_words(const Content& content, Span span, char c) {
  for (const Piece& piece : content.pieces) {
    if (piece.nested || piece.kind != SyntaxKind::WORD) continue;
    const std::size_t from = std::max(piece.begin, span.begin);
    const std::size_t to = std::min(piece.end, span.end);
    for (std::size_t i = from; i < to; ++i) {
      if (content.text[i] == c) return i;
    }
  }
  return std::nullopt;
}

// The entries of the content, cut at the commas of WORD pieces.
std::vector<Span> entries(const Content& content) {
  std::vector<Span> out;
  std::size_t start = 0;
  for (const Piece& piece : content.pieces) {
    if (piece.nested || piece.kind != SyntaxKind::WORD) continue;
    for (std::size_t i = piece.begin; i < piece.end; ++i) {
      if (content.text[i] != ',') continue;
      out.push_back(Span{start, i});
      start = i + 1;
    }
  }
  out.push_back(Span{start, content.text.size()});
  return out;
}

bool overlaps(const Piece& piece, Span span) {
  return piece.begin < span.end && span.begin < piece.end;
}

tree::TextRange document_range(const Content& content, Span span) {
  return tree::TextRange(content.start + static_cast<TextSize>(span.begin),
                         content.start + static_cast<TextSize>(span.end));
}

enum class ValueOutcome { Key, Forget };

// Reads the key of a `label=` value; Forget when the value cannot name a label.
ValueOutcome read_value(const Content& content, Span value, OptionLabel& out) {
  const Piece* only_node = nullptr;
  int nodes = 0;
  for (const Piece& piece : content.pieces) {
    if (!piece.nested || !overlaps(piece, value)) continue;
    ++nodes;
    only_node = &piece;
  }
  if (nodes >= 2) return ValueOutcome::Forget;
  if (nodes == 1) {
    if (only_node->begin != value.begin || only_node->end != value.end ||
        only_node->kind != SyntaxKind::GROUP) {
      return ValueOutcome::Forget;
    }
    const auto& plain = only_node->plain;
    if (!plain) return ValueOutcome::Forget;
    const std::string_view key = unicode::trim_white_space(plain->second);
    if (key.empty()) return ValueOutcome::Forget;
    const auto lead = static_cast<TextSize>(key.data() - plain->second.data());
    const TextSize key_start = plain->first.start() + lead;
    out.key = tree::CompactString(key);
    out.key_range = tree::TextRange(key_start, key_start + static_cast<TextSize>(key.size()));
    return ValueOutcome::Key;
  }
  for (const Piece& piece : content.pieces) {
    if (piece.nested || !overlaps(piece, value)) continue;
    if (piece.kind == SyntaxKind::HASH || piece.kind == SyntaxKind::COMMENT)
      return ValueOutcome::Forget;
  }
  out.key = tree::CompactString(
      std::string_view(content.text).substr(value.begin, value.end - value.begin));
  out.key_range = document_range(content, value);
  return ValueOutcome::Key;
}

} // namespace

std::optional<OptionLabel> read_option_label(std::span<const tree::SyntaxElement> argument) {
  const std::optional<Content> content = read_content(argument);
  if (!content) return std::nullopt;
  std::optional<OptionLabel> found;
  for (const Span entry : entries(*content)) {
    const Span trimmed = trim(content->text, entry);
    if (trimmed.empty()) continue;
    const std::string_view text =
        std::string_view(content->text).substr(trimmed.begin, trimmed.end - trimmed.begin);
    const std::optional<std::size_t> equals = find_in_words(*content, trimmed, '=');
    if (!equals) {
      if (text == "label") found.reset();
      continue;
    }
    const Span name = trim(content->text, Span{trimmed.begin, *equals});
    if (std::string_view(content->text).substr(name.begin, name.end - name.begin) != "label")
      continue;
    const Span value = trim(content->text, Span{*equals + 1, trimmed.end});
    if (value.empty()) {
      found.reset();
      continue;
    }
    OptionLabel label;
    if (read_value(*content, value, label) == ValueOutcome::Forget) {
      found.reset();
      continue;
    }
    label.range = document_range(*content, trimmed);
    found = std::move(label);
  }
  return found;
}

} // namespace quorvel::semantic
