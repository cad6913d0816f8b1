#pragma once

// The payloads behind `Ir`, for the builders, the normalisation pass and the printer. Not part
// of the public interface.

#include "base/block_pool.hpp"
#include "layout/ir.hpp"
#include "layout/rc.hpp"

#include <span>

namespace quorvel::formatter::detail {

// How a subtree measures when laid out flat, as the printer's fits check walks it. Cached in
// every payload with children, so that a check over any subtree takes constant time.
struct FlatMeasure {
  std::size_t hard_width = 0; // columns before the first forced break (all of them if none)
  std::size_t stop_width = 0; // columns before the first forced break or breaking group
  bool hard = false;          // a forced break ends the content
  bool hard_touch = false;    // some width was added before that end (a width test was made)
  bool stop = false;          // a forced break or a group with `should_break` ends it
  bool stop_touch = false;
};

// The measure of `a` followed by `b`.
FlatMeasure then(const FlatMeasure& a, const FlatMeasure& b);

// Text, Verbatim, ZeroWidthVerbatim, RawText.
struct TextNode : IrNode {
  std::string text;
  std::size_t width = 0;
  std::size_t first_line_width = 0; // characters before the first line end
  bool has_line_feed = false;       // a line feed or a lone carriage return (`find_line_end`)
};

// Everything with children caches what the queries need.
struct CompoundNode : IrNode {
  FlatMeasure measure;
  bool will_break = false;      // Ir::will_break
  bool forced = false;          // the `forced` answer of normalisation
  bool needs_normalize = false; // normalisation would change something below
};

// Concat, the fills, the conditional groups. The items live in the payload's own block, right
// after the payload (see `list_block_bytes`).
struct ListNode : CompoundNode {
  std::span<Ir> items;
};

struct OptimalFillNode : ListNode {
  std::size_t target = 0;
  Rc<std::vector<std::uint8_t>> gap_flags;
};

// Indent, IndentBy, Align.
struct OneChildNode : CompoundNode {
  Ir child;
  std::size_t amount = 0;
};

// IfFits (first, second) and IfBreak (flat, broken).
struct PairNode : CompoundNode {
  Ir alt[2];
};

struct GroupNode : CompoundNode {
  Ir child;
  bool should_break = false;
  bool custom_fit = false;
  bool child_will_break = false;
  FitMode fit_mode = FitMode::FirstLine;
};

struct PrefixedNode : CompoundNode {
  Rc<LinePrefixes> prefixes;
  Ir child;
};

// The size of the block of a list payload of type T with `count` items.
template <class T>
constexpr std::size_t list_block_bytes(std::size_t count) {
  static_assert(sizeof(T) % alignof(Ir) == 0);
  return sizeof(T) + count * sizeof(Ir);
}

inline bool is_text_tag(Ir::Tag tag) {
  return tag == Ir::Text || tag == Ir::Verbatim || tag == Ir::ZeroWidthVerbatim ||
         tag == Ir::RawText;
}

inline bool is_list_tag(Ir::Tag tag) {
  return tag == Ir::Concat || tag == Ir::Fill || tag == Ir::FillThenBreakAll ||
         tag == Ir::FillFirstLine || tag == Ir::ConditionalGroup ||
         tag == Ir::ConditionalGroupAllLines || tag == Ir::OptimalFill;
}

inline bool is_compound_tag(Ir::Tag tag) {
  switch (tag) {
  case Ir::Text:
  case Ir::Verbatim:
  case Ir::ZeroWidthVerbatim:
  case Ir::RawText:
  case Ir::Line:
  case Ir::SoftLine:
  case Ir::ZeroWidthLine:
  case Ir::HardLine:
  case Ir::BlankLine:
  case Ir::Empty:
    return false;
  default:
    return true;
  }
}

} // namespace quorvel::formatter::detail

namespace quorvel::formatter {

// Typed access to the payloads (the friend of `Ir`).
struct IrAccess {
  static Ir make(Ir::Tag tag, detail::IrNode* node) { return Ir(tag, node); }
  // A text variant that refers to its text (see `Ir::verbatim_borrowed`).
  static Ir make_borrowed(Ir::Tag tag, std::string_view text, std::uint16_t width) {
    Ir ir(tag);
    ir.f_.borrowed = true;
    ir.f_.borrowed_width = width;
    ir.f_.borrowed_size = static_cast<std::uint32_t>(text.size());
    ir.f_.chars = text.data();
    return ir;
  }
  static detail::IrNode* node(const Ir& ir) { return ir.f_.borrowed ? nullptr : ir.f_.node; }
  static bool borrowed(const Ir& ir) { return ir.f_.borrowed; }
  static std::string_view borrowed_text(const Ir& ir) { return {ir.f_.chars, ir.f_.borrowed_size}; }
  static std::size_t borrowed_width(const Ir& ir) { return ir.f_.borrowed_width; }
  // Takes the payload out of `ir` (leaving `Ir::Empty`) without releasing it; none for a
  // borrowed text.
  static std::pair<Ir::Tag, detail::IrNode*> take(Ir& ir) {
    std::pair<Ir::Tag, detail::IrNode*> taken{ir.f_.tag, ir.f_.borrowed ? nullptr : ir.f_.node};
    ir.f_.tag = Ir::Empty;
    ir.f_.borrowed = false;
    ir.f_.node = nullptr;
    return taken;
  }
  template <class T>
  static const T& as(const Ir& ir) {
    return *static_cast<const T*>(ir.f_.node);
  }
};

namespace detail {

// What the queries and the printer read of a text variant, whether its text is held in a
// payload or borrowed.
struct TextInfo {
  std::string_view text;
  std::size_t width = 0;
  std::size_t first_line_width = 0;
  bool has_line_feed = false;
};

inline TextInfo text_of(const Ir& ir) {
  if (IrAccess::borrowed(ir)) {
    const std::size_t width = IrAccess::borrowed_width(ir);
    return TextInfo{IrAccess::borrowed_text(ir), width, width, false};
  }
  const TextNode& node = IrAccess::as<TextNode>(ir);
  return TextInfo{node.text, node.width, node.first_line_width, node.has_line_feed};
}

// The width of a text variant.
inline std::size_t text_width_of(const Ir& ir) {
  if (IrAccess::borrowed(ir)) return IrAccess::borrowed_width(ir);
  return IrAccess::as<TextNode>(ir).width;
}

// Whether a text variant holds a line end (a borrowed text never does).
inline bool text_has_line_feed(const Ir& ir) {
  return !IrAccess::borrowed(ir) && IrAccess::as<TextNode>(ir).has_line_feed;
}
inline const CompoundNode& compound(const Ir& ir) {
  return IrAccess::as<CompoundNode>(ir);
}
inline const ListNode& list_node(const Ir& ir) {
  return IrAccess::as<ListNode>(ir);
}
inline const OptimalFillNode& optimal_fill_node(const Ir& ir) {
  return IrAccess::as<OptimalFillNode>(ir);
}
inline const OneChildNode& one_child(const Ir& ir) {
  return IrAccess::as<OneChildNode>(ir);
}
inline const PairNode& pair_node(const Ir& ir) {
  return IrAccess::as<PairNode>(ir);
}
inline const GroupNode& group_node(const Ir& ir) {
  return IrAccess::as<GroupNode>(ir);
}
inline const PrefixedNode& prefixed_node(const Ir& ir) {
  return IrAccess::as<PrefixedNode>(ir);
}

// The children of a node in order (candidates, items, the single child, or both alternatives).
std::span<const Ir> children_of(const Ir& ir);

// The measure of content of width `width` without a break, and of a forced break.
inline FlatMeasure width_measure(std::size_t width) {
  return FlatMeasure{width, width, false, true, false, true};
}
inline FlatMeasure forced_break_measure() {
  return FlatMeasure{0, 0, true, false, true, false};
}

// The flat measure of any node: computed for leaves, cached for the rest. Inline: the fits
// check and the builders ask it for every item.
inline FlatMeasure measure_of(const Ir& ir) {
  switch (ir.tag()) {
  case Ir::Text:
  case Ir::RawText:
    return width_measure(text_width_of(ir));
  case Ir::Verbatim:
    if (text_has_line_feed(ir)) return forced_break_measure();
    return width_measure(text_width_of(ir));
  case Ir::Line:
  case Ir::SoftLine:
    return width_measure(1);
  case Ir::HardLine:
  case Ir::BlankLine:
    return forced_break_measure();
  case Ir::ZeroWidthLine:
  case Ir::ZeroWidthVerbatim:
  case Ir::Empty:
    return FlatMeasure{};
  default:
    return compound(ir).measure;
  }
}

// Whether the leaf or node holds a forced break in the sense of normalisation.
bool forced_of(const Ir& ir);

// Whether normalisation would change something in this subtree.
inline bool needs_normalize_of(const Ir& ir) {
  return is_compound_tag(ir.tag()) && compound(ir).needs_normalize;
}

// Constructors of the payload variants, shared by the builders and the normalisation pass
// (which rebuilds nodes with the flags and shared payloads of the old ones).
Ir make_one_child(Ir::Tag tag, std::size_t amount, Ir child);
Ir make_pair(Ir::Tag tag, Ir a, Ir b);
Ir make_group(Ir child, bool should_break, bool custom_fit, bool child_will_break,
              FitMode fit_mode);
Ir make_list(Ir::Tag tag, std::span<Ir> items);
Ir make_optimal_fill(std::size_t target, std::vector<Ir> items,
                     Rc<std::vector<std::uint8_t>> gap_flags);
Ir make_prefixed(Rc<LinePrefixes> prefixes, Ir child);

} // namespace detail
} // namespace quorvel::formatter
