#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::semantic::define {

// A half-open range of byte offsets into the document text.
struct Span {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(Span, Span) = default;
};

// Whether a definition body changes category codes itself: it mentions "\@makeother",
// "\@sanitize" or "\dospecials", or it sets some character's category code to 12 with
// "\catcode" (the first "=" within 64 characters after the control word, then optional white
// space, then "12" and no further digit; "\catcodetable" and the like do not count).
bool text_changes_catcodes(std::string_view body);

// Whether some part of the text might change category codes: text_changes_catcodes of any
// range of it can only hold when this holds (it ignores what follows the "12").
bool text_may_change_catcodes(std::string_view text);

// Whether the text references a sectioning helper (see is_sectioning_helper).
bool text_references_sectioning_helper(std::string_view text);

// The name of the command that a backslash in a body refers to: the maximal run of ASCII
// letters and "@" at the start of `after_backslash` (possibly empty).
std::string_view body_command_name(std::string_view after_backslash);

// Whether the name is one of the sectioning helpers (`@startsection`, `@sect`, `@ssect`,
// `secdef`, `@dblarg`) whose use leaves a built-in sectioning command's signature in force.
bool is_sectioning_helper(std::string_view name);

// One pass over the whole document text that answers the scan's questions about a body by
// its range, in logarithmic time, instead of copying and searching every body: bodies of
// nested definitions contain each other, and searching each of them would cost the square of
// the nesting depth.
class SourceIndex {
public:
  // `base` is the offset of the text's first byte in the tree. The text must outlive the index.
  SourceIndex(std::string_view text, std::uint32_t base);
  SourceIndex(const SourceIndex&) = delete;
  SourceIndex& operator=(const SourceIndex&) = delete;

  std::string_view text() const { return text_; }
  // The text of a span given in tree offsets.
  std::string_view slice(Span span) const;

  // text_changes_catcodes of the span's text.
  bool changes_catcodes(Span body) const;
  // Whether the span's text references a sectioning helper (see is_sectioning_helper).
  bool references_sectioning_helper(Span body) const;

  // Every backslash of the text that is followed by a non-empty name, in text order.
  struct Reference {
    std::uint32_t at;  // tree offset of the backslash
    std::uint32_t len; // length of the name after it
  };
  const std::vector<Reference>& references() const { return references_; }
  std::string_view reference_name(const Reference& r) const {
    return text_.substr(r.at - base_ + 1, r.len);
  }

  // Tree offset of the "}" that closes the "{" at `open` when braces are counted in the raw
  // text; nothing when that brace is never closed.
  std::optional<std::uint32_t> closing_brace(std::uint32_t open) const;

private:
  // Spans sorted by start; answers whether one of them lies inside a range.
  class SpanSet {
  public:
    void add(std::uint32_t start, std::uint32_t end) { spans_.push_back({start, end}); }
    void finish();
    bool any_within(Span range) const;

  private:
    std::vector<Span> spans_;
    std::vector<std::uint32_t> min_end_from_; // smallest end among spans_[i..]
  };

  void build();
  void index_backslash(std::size_t pos);
  void index_catcode(std::size_t pos);

  std::string_view text_;
  std::uint32_t base_;
  std::vector<Reference> references_;
  SpanSet changes_;            // category-code changes that hold whatever follows them
  SpanSet sectioning_helpers_; // references to sectioning helpers
  // "\catcode ... =12" directly followed by a digit: counts only in a body that ends right
  // after the "12". End of the "12" -> the latest start of such a change.
  std::unordered_map<std::uint32_t, std::uint32_t> changes_at_end_;
  // Likewise for a sectioning helper's name that begins a longer name.
  std::unordered_map<std::uint32_t, std::uint32_t> helpers_at_end_;
  std::vector<std::uint32_t> opens_;  // every "{", in text order
  std::vector<std::uint32_t> closes_; // the matching "}" of each, or UINT32_MAX
};

} // namespace quorvel::semantic::define
