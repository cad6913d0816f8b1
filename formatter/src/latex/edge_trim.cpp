#include "latex/edge_trim.hpp"

#include <array>
#include <span>
#include <string_view>

namespace quorvel::formatter::core {

namespace {

bool is_break(const Ir& layout) {
  return layout.tag() == Ir::HardLine || layout.tag() == Ir::BlankLine;
}

// Whether `trim` gives back `layout` as it is: nothing to remove at the edge, and a
// concatenation that building it again from its items would not change (two items or more,
// none of them empty). Most layouts are such, and then the trim copies nothing.
bool kept_whole(const Ir& layout, bool from_end) {
  if (is_break(layout) || layout.is_empty() || is_blank_verbatim(layout)) return false;
  if (layout.tag() != Ir::Concat) return true;
  const std::span<const Ir> items = layout.items();
  if (items.size() < 2) return false;
  for (const Ir& item : items) {
    if (item.is_empty()) return false;
  }
  return kept_whole(from_end ? items.back() : items.front(), from_end);
}

// One step of the trim: the item trimmed, or `Ir::Empty` when nothing of it stays. Nested
// concatenations are entered through their edge item; the depth of such nesting is that of
// the layout's builders, which never nest concatenations deeply.
TrimResult trim(const Ir& layout, bool from_end) {
  if (is_break(layout)) return {Ir::empty(), layout.tag() == Ir::BlankLine};
  if (layout.is_empty() || is_blank_verbatim(layout)) return {Ir::empty(), false};
  if (layout.tag() != Ir::Concat || kept_whole(layout, from_end)) return {layout, false};
  std::vector<Ir> items(layout.items().begin(), layout.items().end());
  bool blank = false;
  while (!items.empty()) {
    Ir& edge = from_end ? items.back() : items.front();
    TrimResult inner = trim(edge, from_end);
    blank = blank || inner.removed_blank_line;
    if (!inner.layout.is_empty()) {
      edge = std::move(inner.layout);
      break;
    }
    if (from_end) {
      items.pop_back();
    } else {
      items.erase(items.begin());
    }
  }
  return {Ir::concat(std::move(items)), blank};
}

// What a layout prints last: nothing, a line break (in some choice), or text.
enum class LastPrinted { Nothing, LineBreak, Text };

// Alternatives: a line break where one of them may end with one, else text where one prints
// any. Recursive along the layout's last items, as deep as the builders nest them.
LastPrinted last_of_choices(std::span<const Ir> choices);

LastPrinted last_printed(const Ir& layout) {
  switch (layout.tag()) {
  case Ir::Empty:
    return LastPrinted::Nothing;
  case Ir::Line:
  case Ir::SoftLine:
  case Ir::ZeroWidthLine:
  case Ir::HardLine:
  case Ir::BlankLine:
    return LastPrinted::LineBreak;
  case Ir::Text:
  case Ir::Verbatim:
  case Ir::ZeroWidthVerbatim:
  case Ir::RawText: {
    // A carriage return at the end is left for a line feed to complete: the output's line
    // ending rewrite reads the two as one line end, and a lone one would stay a bare CR.
    const std::string_view text = layout.str();
    if (text.empty()) return LastPrinted::Nothing;
    return text.back() == '\n' ? LastPrinted::LineBreak : LastPrinted::Text;
  }
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
  case Ir::Group:
  case Ir::LinePrefixed:
    return last_printed(layout.child());
  case Ir::IfFits:
    return last_of_choices(std::array{layout.first(), layout.second()});
  case Ir::IfBreak:
    return last_of_choices(std::array{layout.flat(), layout.broken()});
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    return last_of_choices(layout.items());
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::OptimalFill: {
    const std::span<const Ir> items = layout.items();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      const LastPrinted last = last_printed(*item);
      if (last != LastPrinted::Nothing) return last;
    }
    return LastPrinted::Nothing;
  }
  }
  return LastPrinted::Nothing;
}

LastPrinted last_of_choices(std::span<const Ir> choices) {
  LastPrinted out = LastPrinted::Nothing;
  for (const Ir& choice : choices) {
    const LastPrinted last = last_printed(choice);
    if (last == LastPrinted::LineBreak) return last;
    if (last == LastPrinted::Text) out = last;
  }
  return out;
}

} // namespace

bool may_end_with_line_break(const Ir& layout) {
  return last_printed(layout) == LastPrinted::LineBreak;
}

bool is_blank_verbatim(const Ir& layout) {
  if (layout.tag() != Ir::Verbatim || layout.has_newline()) return false;
  for (const char c : layout.str()) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

TrimResult trim_leading_breaks(const Ir& layout) {
  return trim(layout, false);
}

TrimResult trim_trailing_breaks(const Ir& layout) {
  return trim(layout, true);
}

Ir trim_blank_edge(std::vector<Ir>& list, bool from_end) {
  Ir removed;
  while (!list.empty()) {
    Ir& edge = from_end ? list.back() : list.front();
    if (!is_break(edge) && !edge.is_empty() && !is_blank_verbatim(edge)) break;
    if (removed.is_empty() && !edge.is_empty()) removed = edge;
    if (from_end) {
      list.pop_back();
    } else {
      list.erase(list.begin());
    }
  }
  return removed;
}

} // namespace quorvel::formatter::core
