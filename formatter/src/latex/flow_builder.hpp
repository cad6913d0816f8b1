#pragma once

// The line builder behind the inline flow: it groups the pieces the flow hands it into words,
// turns the words of a line into a greedy fill, an optimal fill or one line per sentence, keeps
// the finished lines and blocks as items with the separators between them, and concatenates
// everything into one layout at the end.

#include "latex/language_profile.hpp"
#include "layout/ir.hpp"
#include "semantic/signature.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::formatter::core {

// How the words of one line become output lines.
struct BreakStrategy {
  enum class Kind : std::uint8_t {
    Fill = 0,      // greedy fill
    Optimal = 1,   // a fill whose breaks minimise a cost over the paragraph (`target`)
    Sentences = 2, // one sentence per line, by the language profile
    Lines = 3,     // the words of a line kept on one line, one space apart
  };
  Kind kind = Kind::Fill;
  std::size_t target = 0;
  const LanguageProfile* profile = nullptr;
  std::span<const std::string> abbreviations;

  static BreakStrategy fill() { return {}; }
  static BreakStrategy lines() { return {Kind::Lines, 0, nullptr, {}}; }
  static BreakStrategy optimal(std::size_t target) { return {Kind::Optimal, target, nullptr, {}}; }
  static BreakStrategy sentences(const LanguageProfile& profile,
                                 std::span<const std::string> abbreviations) {
    return {Kind::Sentences, 0, &profile, abbreviations};
  }
};

// A citation command inside a word that may follow a sentence end: where it starts in the
// word's text, and its style (postpositive or ambiguous).
struct CitationMark {
  std::size_t offset = 0;
  semantic::CitationStyle style = semantic::CitationStyle::Postpositive;
};

// One finished word.
struct FlowWord {
  std::string text; // the exact source text of its parts
  std::optional<CitationMark> mark;
  Ir layout;
  bool newline_before = false; // the source had a line break (made a space) before it
  // It ends with a verbatim argument, whose closing delimiter (`!` in `\verb!a!`) is no
  // punctuation of the prose.
  bool verbatim_end = false;
};

class FlowBuilder {
public:
  // `prefix` is the line prefix of documentation prose ("% "), which also makes every word be
  // written from its source text.
  FlowBuilder(BreakStrategy strategy, std::optional<std::string_view> prefix);

  // The word in progress.
  // Room for `count` words of a line, and for the pieces of a word, before the lists must grow.
  void reserve_words(std::size_t count) {
    words_.reserve(count);
    pieces_.reserve(kPiecesRoom);
  }
  bool word_in_progress() const { return !pieces_.empty(); }
  std::size_t word_text_size() const { return text_.size(); }
  // Appends a part of the word: its layout and its exact source text. Clears the mark.
  void append(Ir piece, std::string_view text);
  // The same, keeping the mark.
  void append_keeping_mark(Ir piece, std::string_view text);
  const std::optional<CitationMark>& mark() const { return mark_; }
  void set_mark(CitationMark mark) { mark_ = mark; }

  // Whether the line in progress holds finished words.
  bool has_words() const { return !words_.empty(); }
  // The next finished word was preceded by a source line break.
  void mark_newline_before() { newline_before_ = true; }
  // The part just appended ends with a verbatim argument; the next part appended clears this.
  void mark_verbatim_end() { verbatim_end_ = true; }

  bool has_prefix() const { return prefix_.has_value(); }
  bool has_items() const { return !items_.empty(); }

  // Closes the word in progress (nothing without one).
  void finish_word();
  // Closes the word and turns the line's words into one item by the strategy (nothing
  // without words: the pending separator stays too).
  void flush_line();
  // Closes the word and turns the line's words into one item that fills its first line only.
  void flush_as_fill();
  // Pushes an item with the pending separator (trailing pieces go to the last item first).
  void push_item(Ir layout);
  // Pushes an item that starts with the raw line prefix (documentation prose only).
  void push_prefixed_item(Ir layout);
  // A piece to attach to the end of the last item (`attach_trailing`).
  void add_trailing(Ir piece) { trailing_.push_back(std::move(piece)); }
  // The next line of words continues the last item's last line after a space (words written
  // after a block on its last line): where lines are filled, that space may break.
  // `line_break`: the source had a line break there, a preferred break for the optimal fill.
  void glue_next_line(bool line_break);
  // Attaches the trailing pieces to the last item; with no item, they become one.
  void attach_trailing();
  // The pending separator becomes a paragraph break (a blank line; under a prefix a line
  // holding only "%").
  void paragraph_break();
  void set_separator(Ir separator) {
    glued_ = false;
    separator_ = std::move(separator);
  }
  // Puts a comment at the end of the current line: it joins the word in progress, or, with
  // none, the last word after one space.
  void append_comment(std::string_view comment);

  // Everything laid out: the items with their separators.
  Ir finish() &&;

private:
  Ir glued(Ir line);
  void push_line_item(Ir layout);
  Ir sentence_lines(std::vector<FlowWord> words) const;

  // Most words are a few pieces; most flows are a few lines (two items each).
  static constexpr std::size_t kPiecesRoom = 4;
  static constexpr std::size_t kItemsRoom = 8;

  BreakStrategy strategy_;
  std::vector<Ir> pieces_;
  std::string text_;
  std::vector<FlowWord> words_;
  // The layouts of a line's words, gathered for `Ir::fill_moving` (empty between lines).
  std::vector<Ir> line_layouts_;
  // The finished items, each after the separator that goes before it, in one list
  // (separator, item, separator, item, ...): the first separator is never printed.
  std::vector<Ir> items_;
  std::vector<Ir> trailing_;
  std::optional<CitationMark> mark_;
  Ir separator_;
  std::optional<std::string> prefix_;
  // Word texts are kept only where they are read: sentence ends and documentation prose.
  bool keep_text_ = false;
  bool newline_before_ = false;
  bool verbatim_end_ = false;
  // The next line of words continues the last item's line (`glue_next_line`).
  bool glued_ = false;
  // The source had a line break where the glued line meets the item.
  bool glued_break_ = false;
};

} // namespace quorvel::formatter::core
