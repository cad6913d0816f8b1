/*
 * Finds category code changes, sectioning helper names and brace pairs, either by searching a
 * piece of text directly or through an index built in one pass. The two ways have to agree on
 * every range, including one that ends in the middle of a name or number. The index therefore
 * keeps ordinary finds as spans and finds that count only for a range ending at one exact offset
 * in separate maps. Its lists hold tree offsets in text order, which the binary searches depend
 * on.
 */
#include "semantic/define/source_index.hpp"

#include "base/huge_pages.hpp"
#include "semantic/define/text_scan.hpp"

#include <algorithm>

namespace quorvel::semantic::define {

using text_scan::catcode12_end;
using text_scan::is_ascii_digit;
using text_scan::kCatcode;
using text_scan::kCatcodeMarkers;
using text_scan::kSectioningHelpers;

std::string_view body_command_name(std::string_view after_backslash) {
  return after_backslash.substr(0, text_scan::name_run(after_backslash));
}

bool is_sectioning_helper(std::string_view name) {
  for (std::string_view helper : kSectioningHelpers) {
    if (name == helper) return true;
  }
  return false;
}

bool text_changes_catcodes(std::string_view body) {
  for (std::string_view marker : kCatcodeMarkers) {
    if (body.find(marker) != std::string_view::npos) return true;
  }
  for (std::size_t at = body.find(kCatcode); at != std::string_view::npos;
       at = body.find(kCatcode, at + 1)) {
    const auto end = catcode12_end(body, at + kCatcode.size());
    // A digit right after the end belongs to the same number, so 12 followed by 0 reads as 120 and
    // does not count. At the end of the body no such digit is seen, and the match counts.
    if (end && (*end == body.size() || !is_ascii_digit(body[*end]))) return true;
  }
  return false;
}

// Leaves out the digit test of text_changes_catcodes, because a range may end just before that
// digit and would then count. The answer has to cover every range of the text.
bool text_may_change_catcodes(std::string_view text) {
  for (std::string_view marker : kCatcodeMarkers) {
    if (text.find(marker) != std::string_view::npos) return true;
  }
  for (std::size_t at = text.find(kCatcode); at != std::string_view::npos;
       at = text.find(kCatcode, at + 1)) {
    if (catcode12_end(text, at + kCatcode.size())) return true;
  }
  return false;
}

// A name is cut off at the end of the text given, so a longer name counts as a helper when the
// part inside equals one. The index reproduces this through helpers_at_end_.
bool text_references_sectioning_helper(std::string_view text) {
  for (std::size_t at = text.find('\\'); at != std::string_view::npos;
       at = text.find('\\', at + 1)) {
    if (is_sectioning_helper(body_command_name(text.substr(at + 1)))) return true;
  }
  return false;
}

namespace {

// Whether a name (after its backslash) may begin a category code marker other than "\catcode"
// or a sectioning helper's name: each of those is five letters or more and starts with "@m",
// "@s", "@d", "do" or "se", which turns most names of a package away at once.
constexpr bool may_begin_marker_or_helper(std::string_view name) {
  // Also keeps the reads of name[1] below within the name.
  if (name.size() < 5) return false;
  switch (name[0]) {
  case '@':
    return name[1] == 'm' || name[1] == 's' || name[1] == 'd';
  case 'd':
    return name[1] == 'o';
  case 's':
    return name[1] == 'e';
  default:
    return false;
  }
}

// Runs the filter over both lists at compile time. A marker or helper that it turned away would be
// missed by the index but still found by the direct searches, so the build stops instead. Markers
// carry their backslash, helpers do not.
constexpr bool filter_passes_every_name() {
  for (std::string_view marker : kCatcodeMarkers) {
    if (!may_begin_marker_or_helper(marker.substr(1))) return false;
  }
  for (std::string_view helper : kSectioningHelpers) {
    if (!may_begin_marker_or_helper(helper)) return false;
  }
  return true;
}
static_assert(filter_passes_every_name(), "a name that the index looks for is filtered out");

} // namespace

// Stores for each position the least end among the spans from there on. Ends 9, 20, 18 become 9,
// 18, 18. It has to run after the last span is added, since any_within reads the result.
void SourceIndex::SpanSet::finish() {
  min_end_from_.resize(spans_.size());
  std::uint32_t least = UINT32_MAX;
  for (std::size_t i = spans_.size(); i-- > 0;) {
    least = std::min(least, spans_[i].end);
    min_end_from_[i] = least;
  }
}

// Finds the first span that starts in the range or later, then asks whether it or a later one ends
// in time. With spans 5-9, 12-20 and 15-18, the range 10-19 lands on the second, whose stored
// least end is 18, so the answer is yes.
bool SourceIndex::SpanSet::any_within(Span range) const {
  auto it = std::lower_bound(spans_.begin(), spans_.end(), range.start,
                             [](const Span& s, std::uint32_t start) { return s.start < start; });
  if (it == spans_.end()) return false;
  return min_end_from_[static_cast<std::size_t>(it - spans_.begin())] <= range.end;
}

SourceIndex::SourceIndex(std::string_view text, std::uint32_t base) : text_(text), base_(base) {
  build();
}

void SourceIndex::build() {
  const std::size_t size = text_.size();
  if (size * sizeof(std::uint32_t) >= base::kLargeReservationMin) {
    // A large text's lists get room for as many entries as the text could hold at once (a
    // reference takes two bytes or more, a brace one), on huge pages: grown by doubling, each
    // copy wrote fresh pages, and room that is never written costs no memory.
    references_.reserve(size / 2 + 1);
    opens_.reserve(size);
    closes_.reserve(size);
    base::advise_huge_pages(references_.data(), references_.capacity() * sizeof(Reference));
    base::advise_huge_pages(opens_.data(), opens_.capacity() * sizeof(std::uint32_t));
    base::advise_huge_pages(closes_.data(), closes_.capacity() * sizeof(std::uint32_t));
  } else {
    references_.reserve(size / 16);
  }
  std::vector<std::uint32_t> open; // indices into opens_
  text_scan::for_each_special(text_, [&](std::size_t i) {
    switch (text_[i]) {
    case '\\':
      index_backslash(i);
      break;
    case '{':
      open.push_back(static_cast<std::uint32_t>(opens_.size()));
      opens_.push_back(base_ + static_cast<std::uint32_t>(i));
      // Stays in place for a brace that never closes. In "{a{b}" the only closing brace pairs with
      // the inner opening one, and the outer keeps this value.
      closes_.push_back(UINT32_MAX);
      break;
    default: // '}'
      if (!open.empty()) {
        closes_[open.back()] = base_ + static_cast<std::uint32_t>(i);
        open.pop_back();
      }
      break;
    }
  });
  changes_.finish();
  sectioning_helpers_.finish();
}

void SourceIndex::index_backslash(std::size_t pos) {
  const std::uint32_t at = base_ + static_cast<std::uint32_t>(pos);
  const std::string_view rest = text_.substr(pos);
  const std::string_view name = rest.substr(1, text_scan::name_run(rest.substr(1)));
  if (name.empty()) return;
  references_.push_back({at, static_cast<std::uint32_t>(name.size())});
  // No other marker and no helper begins with "c", as the filter admits none and the static_assert
  // holds them all to it, so such a name needs only this one test.
  if (name.front() == 'c') {
    if (rest.starts_with(kCatcode)) index_catcode(pos);
    return;
  }
  if (!may_begin_marker_or_helper(name)) return;
  // Relies on no marker having "s" after its backslash, which the static_assert does not check.
  if (name.front() != 's') {
    for (std::string_view marker : kCatcodeMarkers) {
      if (rest.starts_with(marker)) {
        changes_.add(at, at + static_cast<std::uint32_t>(marker.size()));
        break;
      }
    }
  }
  if (is_sectioning_helper(name)) {
    sectioning_helpers_.add(at, at + 1 + static_cast<std::uint32_t>(name.size()));
  }
  // A body that ends inside the name sees only its beginning, which may be a helper's name.
  for (std::string_view helper : kSectioningHelpers) {
    if (helper.size() < name.size() && name.starts_with(helper)) {
      // For a longer name at 100 that begins with an eight-letter helper, the key is 109: a body
      // ending there sees just the helper, one ending at 110 sees a ninth letter and no helper.
      std::uint32_t& latest = helpers_at_end_[at + 1 + static_cast<std::uint32_t>(helper.size())];
      latest = std::max(latest, at);
    }
  }
}

void SourceIndex::index_catcode(std::size_t pos) {
  const auto end = catcode12_end(text_, pos + kCatcode.size());
  if (!end) return;
  const std::uint32_t at = base_ + static_cast<std::uint32_t>(pos);
  const std::uint32_t end_at = base_ + static_cast<std::uint32_t>(*end);
  if (*end < text_.size() && is_ascii_digit(text_[*end])) {
    // Counts only for a body that ends exactly here, before the digit. The latest start is enough:
    // if any start with this end lies inside a body, the latest does too.
    std::uint32_t& latest = changes_at_end_[end_at];
    latest = std::max(latest, at);
  } else {
    changes_.add(at, end_at);
  }
}

std::string_view SourceIndex::slice(Span span) const {
  if (span.start < base_ || span.end < span.start) return {};
  return text_.substr(span.start - base_, span.end - span.start);
}

bool SourceIndex::changes_catcodes(Span body) const {
  if (changes_.any_within(body)) return true;
  auto it = changes_at_end_.find(body.end);
  // The key settles where the body ends; the start still has to be checked, as the match may begin
  // before the body.
  return it != changes_at_end_.end() && it->second >= body.start;
}

bool SourceIndex::references_sectioning_helper(Span body) const {
  if (sectioning_helpers_.any_within(body)) return true;
  auto it = helpers_at_end_.find(body.end);
  return it != helpers_at_end_.end() && it->second >= body.start;
}

// Needs the exact tree offset of an opening brace. Any other offset gives nothing, and so does a
// brace left unclosed. The two lists run in step, so the position found in one serves for the
// other.
std::optional<std::uint32_t> SourceIndex::closing_brace(std::uint32_t open) const {
  auto it = std::lower_bound(opens_.begin(), opens_.end(), open);
  if (it == opens_.end() || *it != open) return std::nullopt;
  const std::uint32_t close = closes_[static_cast<std::size_t>(it - opens_.begin())];
  if (close == UINT32_MAX) return std::nullopt;
  return close;
}

} // namespace quorvel::semantic::define
