#include "semantic/define/source_index.hpp"

#include <algorithm>

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace quorvel::semantic::define {

namespace {

constexpr std::string_view kCatcodeMarkers[] = {"\\@makeother", "\\@sanitize", "\\dospecials"};
constexpr std::string_view kCatcode = "\\catcode";
// How far after "\catcode" the "=" of the assignment may stand, in characters.
constexpr int kAssignmentWindow = 64;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// At `after`, just past a "\catcode": the offset just past the "12" when the text goes on to
// assign category code 12 (the digit that may follow is the caller's to judge); else nothing.
std::optional<std::size_t> catcode12_end(std::string_view text, std::size_t after) {
  if (after < text.size()) {
    const char c = text[after];
    if (is_ascii_letter(c) || c == ':' || c == '@' || c == '_') return std::nullopt;
  }
  std::optional<std::size_t> equals;
  std::size_t i = after;
  for (int seen = 0; i < text.size() && seen < kAssignmentWindow; ++seen) {
    if (text[i] == '=') {
      equals = i;
      break;
    }
    i += std::min(unicode::sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
  }
  if (!equals) return std::nullopt;
  std::size_t j = *equals + 1;
  while (j < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, j);
    if (!unicode::is_white_space(d.code_point)) break;
    j += d.length;
  }
  if (text.substr(j, 2) != "12") return std::nullopt;
  return j + 2;
}

} // namespace

std::string_view body_command_name(std::string_view after_backslash) {
  std::size_t n = 0;
  while (n < after_backslash.size() &&
         (is_ascii_letter(after_backslash[n]) || after_backslash[n] == '@')) {
    ++n;
  }
  return after_backslash.substr(0, n);
}

bool is_sectioning_helper(std::string_view name) {
  return name == "@startsection" || name == "@sect" || name == "@ssect" || name == "secdef" ||
         name == "@dblarg";
}

bool text_changes_catcodes(std::string_view body) {
  for (std::string_view marker : kCatcodeMarkers) {
    if (body.find(marker) != std::string_view::npos) return true;
  }
  for (std::size_t at = body.find(kCatcode); at != std::string_view::npos;
       at = body.find(kCatcode, at + 1)) {
    const auto end = catcode12_end(body, at + kCatcode.size());
    if (end && (*end == body.size() || !is_ascii_digit(body[*end]))) return true;
  }
  return false;
}

void SourceIndex::SpanSet::finish() {
  min_end_from_.resize(spans_.size());
  std::uint32_t least = UINT32_MAX;
  for (std::size_t i = spans_.size(); i-- > 0;) {
    least = std::min(least, spans_[i].end);
    min_end_from_[i] = least;
  }
}

bool SourceIndex::SpanSet::any_within(Span range) const {
  auto it = std::lower_bound(spans_.begin(), spans_.end(), range.start,
                             [](const Span& s, std::uint32_t start) { return s.start < start; });
  if (it == spans_.end()) return false;
  return min_end_from_[static_cast<std::size_t>(it - spans_.begin())] <= range.end;
}

SourceIndex::SourceIndex(std::string text, std::uint32_t base)
    : text_(std::move(text)), base_(base) {
  std::vector<std::uint32_t> open;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    switch (text_[i]) {
    case '\\':
      index_backslash(i);
      break;
    case '{':
      open.push_back(base_ + static_cast<std::uint32_t>(i));
      break;
    case '}':
      if (!open.empty()) {
        braces_.emplace_back(open.back(), base_ + static_cast<std::uint32_t>(i));
        open.pop_back();
      }
      break;
    default:
      break;
    }
  }
  std::sort(braces_.begin(), braces_.end());
  changes_.finish();
  sectioning_helpers_.finish();
}

void SourceIndex::index_backslash(std::size_t pos) {
  const std::uint32_t at = base_ + static_cast<std::uint32_t>(pos);
  const std::string_view rest = std::string_view(text_).substr(pos);
  const std::string_view name = body_command_name(rest.substr(1));
  if (!name.empty()) {
    references_.push_back({at, static_cast<std::uint32_t>(name.size())});
    if (is_sectioning_helper(name)) {
      sectioning_helpers_.add(at, at + 1 + static_cast<std::uint32_t>(name.size()));
    }
  }
  for (std::string_view marker : kCatcodeMarkers) {
    if (rest.starts_with(marker)) {
      changes_.add(at, at + static_cast<std::uint32_t>(marker.size()));
      return;
    }
  }
  if (!rest.starts_with(kCatcode)) return;
  const auto end = catcode12_end(text_, pos + kCatcode.size());
  if (!end) return;
  const std::uint32_t end_at = base_ + static_cast<std::uint32_t>(*end);
  if (*end < text_.size() && is_ascii_digit(text_[*end])) {
    std::uint32_t& latest = changes_at_end_[end_at];
    latest = std::max(latest, at);
  } else {
    changes_.add(at, end_at);
  }
}

std::string_view SourceIndex::slice(Span span) const {
  if (span.start < base_ || span.end < span.start) return {};
  return std::string_view(text_).substr(span.start - base_, span.end - span.start);
}

std::string_view SourceIndex::reference_name(const Reference& r) const {
  return std::string_view(text_).substr(r.at - base_ + 1, r.len);
}

bool SourceIndex::changes_catcodes(Span body) const {
  if (changes_.any_within(body)) return true;
  auto it = changes_at_end_.find(body.end);
  return it != changes_at_end_.end() && it->second >= body.start;
}

bool SourceIndex::references_sectioning_helper(Span body) const {
  return sectioning_helpers_.any_within(body);
}

std::optional<std::uint32_t> SourceIndex::closing_brace(std::uint32_t open) const {
  auto it = std::lower_bound(braces_.begin(), braces_.end(),
                             std::make_pair(open, std::uint32_t{0}));
  if (it == braces_.end() || it->first != open) return std::nullopt;
  return it->second;
}

} // namespace quorvel::semantic::define
