#include "latex/flow_builder.hpp"

#include "base/internal_error.hpp"
#include "latex/sentence_end.hpp"

#include <iterator>
#include <span>

namespace quorvel::formatter::core {

FlowBuilder::FlowBuilder(BreakStrategy strategy, std::optional<std::string_view> prefix)
    : strategy_(strategy), separator_(Ir::hard_line()),
      prefix_(prefix ? std::optional<std::string>(*prefix) : std::nullopt),
      keep_text_(strategy.kind == BreakStrategy::Kind::Sentences || prefix.has_value()) {}

void FlowBuilder::append(Ir piece, std::string_view text) {
  append_keeping_mark(std::move(piece), text);
  mark_.reset();
}

void FlowBuilder::append_keeping_mark(Ir piece, std::string_view text) {
  pieces_.push_back(std::move(piece));
  verbatim_end_ = false;
  if (keep_text_) text_.append(text);
}

void FlowBuilder::finish_word() {
  if (pieces_.empty()) return;
  // Documentation prose is written again from its source text.
  Ir layout;
  if (prefix_) {
    layout = Ir::verbatim_owned(text_);
  } else if (pieces_.size() == 1 && !pieces_.front().is_empty()) {
    // What `Ir::concat` makes of one piece.
    layout = std::move(pieces_.front());
  } else {
    // The pieces are moved out; the list keeps its storage for the next word.
    layout = Ir::concat_moving(pieces_);
  }
  // Made in place (an empty word filled in: `FlowWord` is an aggregate, which `emplace_back`
  // cannot build from its members with every compiler); the text only where it is kept (else
  // it is empty anyway).
  FlowWord& word = words_.emplace_back();
  if (keep_text_) {
    word.text = std::move(text_);
    text_.clear();
  }
  word.mark = mark_;
  word.layout = std::move(layout);
  word.newline_before = newline_before_;
  word.verbatim_end = verbatim_end_;
  pieces_.clear();
  mark_.reset();
  newline_before_ = false;
  verbatim_end_ = false;
}

Ir FlowBuilder::sentence_lines(std::vector<FlowWord> words) const {
  const std::size_t n = words.size();
  std::vector<bool> breaks(n, false);
  const auto ends = [this](std::string_view word, std::string_view next) {
    return ends_sentence(word, next, true, false, *strategy_.profile, strategy_.abbreviations);
  };
  const auto starts_with_citation = [&words](std::size_t k) {
    return words[k].mark && words[k].mark->offset == 0;
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const FlowWord& word = words[i];
    bool end = !word.verbatim_end && ends(word.text, words[i + 1].text);
    // A citation glued to the end of a sentence, with or without a tie, does not hide the end.
    if (!end && word.mark && word.mark->offset != 0 && word.mark->offset <= word.text.size()) {
      const std::size_t o = word.mark->offset;
      std::string_view before = std::string_view(word.text).substr(0, o);
      if (before.ends_with('~')) before.remove_suffix(1);
      end = ends(before, std::string_view(word.text).substr(o));
    }
    if (!end) continue;
    std::size_t b = i;
    bool place = true;
    // Citations that follow the sentence end as words of their own belong to the sentence.
    for (std::size_t k = i + 1; k < n && starts_with_citation(k); ++k) {
      const semantic::CitationStyle style = words[k].mark->style;
      if (style == semantic::CitationStyle::Ambiguous && words[k].newline_before) {
        b = k - 1;
        break;
      }
      if (style != semantic::CitationStyle::Postpositive &&
          style != semantic::CitationStyle::Ambiguous) {
        break;
      }
      if (k + 1 == n) {
        place = false;
        break;
      }
      b = k;
    }
    if (place && b + 1 < n) breaks[b] = true;
  }

  std::vector<Ir> lines;
  std::vector<Ir> line;
  for (std::size_t i = 0; i < n; ++i) {
    if (!words[i].layout.is_empty()) {
      if (!line.empty()) line.push_back(Ir::text(" "));
      line.push_back(std::move(words[i].layout));
    }
    if (breaks[i] || i + 1 == n) {
      lines.push_back(Ir::concat(std::move(line)));
      line.clear();
    }
  }
  return Ir::join(Ir::hard_line(), std::move(lines));
}

void FlowBuilder::flush_line() {
  finish_word();
  if (words_.empty()) return;
  // The word list is emptied, not given away: it keeps its storage for the next line.
  Ir line;
  switch (strategy_.kind) {
  case BreakStrategy::Kind::Fill: {
    // Gathered in a list that keeps its storage for the next line.
    line_layouts_.clear();
    line_layouts_.reserve(words_.size());
    for (FlowWord& word : words_)
      line_layouts_.push_back(std::move(word.layout));
    line = Ir::fill_moving(line_layouts_);
    line_layouts_.clear();
    break;
  }
  case BreakStrategy::Kind::Optimal: {
    // The flag of a word marks the gap before it as a preferred break; an empty word goes
    // with its flag.
    std::vector<std::pair<Ir, std::uint8_t>> pairs;
    pairs.reserve(words_.size());
    for (FlowWord& word : words_) {
      if (word.layout.is_empty()) continue;
      pairs.emplace_back(std::move(word.layout), word.newline_before ? 1 : 0);
    }
    line = Ir::optimal_fill(std::move(pairs), strategy_.target);
    break;
  }
  case BreakStrategy::Kind::Sentences:
    line = sentence_lines(std::vector<FlowWord>(std::make_move_iterator(words_.begin()),
                                                std::make_move_iterator(words_.end())));
    break;
  case BreakStrategy::Kind::Lines: {
    // Gathered in the list that keeps its storage, as for a fill.
    line_layouts_.clear();
    line_layouts_.reserve(2 * words_.size());
    for (FlowWord& word : words_) {
      if (word.layout.is_empty()) continue;
      if (!line_layouts_.empty()) line_layouts_.push_back(Ir::verbatim_borrowed(" "));
      line_layouts_.push_back(std::move(word.layout));
    }
    line = Ir::concat_moving(line_layouts_);
    line_layouts_.clear();
    break;
  }
  }
  words_.clear();
  line = glued(std::move(line));
  if (prefix_) line = Ir::prefixed_text(*prefix_, std::move(line));
  push_line_item(std::move(line));
}

void FlowBuilder::flush_as_fill() {
  finish_word();
  if (words_.empty()) return;
  std::vector<Ir> items;
  items.reserve(2 * words_.size());
  for (FlowWord& word : words_) {
    if (word.layout.is_empty()) continue;
    if (!items.empty()) items.push_back(Ir::line());
    items.push_back(std::move(word.layout));
  }
  words_.clear();
  Ir line = items.size() == 1 ? std::move(items.front())
            : items.empty()   ? Ir::empty()
                              : Ir::list(Ir::FillFirstLine, std::move(items));
  line = glued(std::move(line));
  if (prefix_) line = Ir::prefixed_text(*prefix_, std::move(line));
  push_line_item(std::move(line));
}

void FlowBuilder::push_item(Ir layout) {
  // Only a line of words continues a block's last line; any other item starts a line.
  if (glued_) {
    glued_ = false;
    separator_ = Ir::hard_line();
  }
  push_line_item(std::move(layout));
}

void FlowBuilder::push_line_item(Ir layout) {
  attach_trailing();
  if (items_.capacity() == 0) items_.reserve(kItemsRoom);
  items_.push_back(std::move(separator_));
  separator_ = Ir::hard_line();
  items_.push_back(std::move(layout));
}

void FlowBuilder::push_prefixed_item(Ir layout) {
  if (!prefix_) base::internal_error("only called under `.dtx` prose reflow");
  push_item(Ir::concat(Ir::raw_text(*prefix_), std::move(layout)));
}

void FlowBuilder::glue_next_line(bool line_break) {
  separator_ = Ir::empty();
  glued_ = true;
  glued_break_ = line_break;
}

Ir FlowBuilder::glued(Ir line) {
  if (!glued_) return line;
  glued_ = false;
  // The space after the block may break where lines are filled: the line starts with an empty
  // item and a separator, decided at the column where the block ends.
  switch (line.tag()) {
  case Ir::Fill: {
    std::vector<Ir> items{Ir::empty(), Ir::line()};
    items.insert(items.end(), line.items().begin(), line.items().end());
    return Ir::list(Ir::Fill, std::move(items));
  }
  case Ir::OptimalFill: {
    std::vector<Ir> items{Ir::empty()};
    items.insert(items.end(), line.items().begin(), line.items().end());
    // A line break written after the block is a gap like any other line break of the source.
    std::vector<std::uint8_t> flags{static_cast<std::uint8_t>(glued_break_ ? 1 : 0)};
    flags.insert(flags.end(), line.gap_flags().begin(), line.gap_flags().end());
    return Ir::optimal_fill_items(line.target(), std::move(items), std::move(flags));
  }
  default:
    if (strategy_.kind == BreakStrategy::Kind::Sentences ||
        strategy_.kind == BreakStrategy::Kind::Lines) {
      return Ir::concat(Ir::verbatim(" "), std::move(line));
    }
    // A line of one word after the block is weighed as a line of several is: by the optimal
    // fill, a line break written after the block a preferred break. A greedy fill joined it
    // to the block's last line whenever it fitted, where the optimal fill of the longer line
    // had kept that break; once a run had broken the longer line further on, the next run
    // found a line of one word there and joined it.
    if (strategy_.kind == BreakStrategy::Kind::Optimal && line.tag() != Ir::FillFirstLine) {
      std::vector<Ir> items{Ir::empty(), std::move(line)};
      return Ir::optimal_fill_items(strategy_.target, std::move(items),
                                    {static_cast<std::uint8_t>(glued_break_ ? 1 : 0)});
    }
    return Ir::list(Ir::Fill, {Ir::empty(), Ir::line(), std::move(line)});
  }
}

void FlowBuilder::attach_trailing() {
  if (trailing_.empty()) return;
  std::vector<Ir> pieces = std::move(trailing_);
  trailing_.clear();
  if (items_.empty()) {
    // Pieces are never dropped: with nothing to attach them to they form an item of their own.
    items_.push_back(std::move(separator_));
    separator_ = Ir::hard_line();
    items_.push_back(Ir::concat(std::move(pieces)));
    return;
  }
  pieces.insert(pieces.begin(), std::move(items_.back()));
  items_.back() = Ir::concat(std::move(pieces));
}

void FlowBuilder::paragraph_break() {
  glued_ = false;
  separator_ =
      prefix_ ? Ir::concat(Ir::hard_line(), Ir::raw_text("%"), Ir::hard_line()) : Ir::blank_line();
}

void FlowBuilder::append_comment(std::string_view comment) {
  if (pieces_.empty() && !words_.empty()) {
    FlowWord& last = words_.back();
    last.layout = Ir::concat(std::move(last.layout), Ir::verbatim(" "), Ir::verbatim(comment));
    if (keep_text_) {
      last.text += ' ';
      last.text.append(comment);
    }
    return;
  }
  append(Ir::verbatim(comment), comment);
}

Ir FlowBuilder::finish() && {
  flush_line();
  attach_trailing();
  if (items_.empty()) return Ir::empty();
  // The first item's separator is never printed.
  return Ir::concat_moving(std::span<Ir>(items_).subspan(1));
}

} // namespace quorvel::formatter::core
