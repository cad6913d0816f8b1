#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::formatter {

// The mode of the printer's fits check (see printer.hpp); also the check a group with
// `custom_fit` asks for.
enum class FitMode : std::uint8_t { FirstLine = 0, FirstLineLenient = 1, Measure = 2, AllFlat = 3 };

// The prefixes of an `Ir::LinePrefixed` block: `prefix` starts the block and every line inside
// it; `blank_prefix`, when present, is written on the empty line of an `Ir::BlankLine`.
struct LinePrefixes {
  std::string prefix;
  std::size_t prefix_width = 0;
  std::optional<std::string> blank_prefix;
};

class Ir;

namespace detail {
// The start of every shared payload: its plain reference count.
struct IrNode {
  std::uint32_t refs = 1;
};
// Frees a payload whose last reference went, and below it, without recursion, every payload
// that loses its last reference with it.
void destroy(std::uint8_t tag, IrNode* node) noexcept;
} // namespace detail

struct NormalizeResult;
struct NormalizeChildrenResult;

// The layout document of the formatters: an immutable tree of layout nodes that the printer
// turns into text at a line width. Copying an `Ir` shares its payload (a plain reference
// count); no node changes after it is built, so a subtree may appear in several trees.
// A tree belongs to one thread.
class Ir {
public:
  enum Tag : std::uint8_t {
    Text = 0,
    Concat = 1,
    Line = 2,
    SoftLine = 3,
    ZeroWidthLine = 4,
    HardLine = 5,
    BlankLine = 6,
    Indent = 7,
    IndentBy = 8,
    Align = 9,
    IfFits = 10,
    Group = 11,
    IfBreak = 12,
    Verbatim = 13,
    ZeroWidthVerbatim = 14,
    RawText = 15,
    ConditionalGroup = 16,
    ConditionalGroupAllLines = 17,
    Fill = 18,
    FillThenBreakAll = 19,
    FillFirstLine = 20,
    OptimalFill = 21,
    LinePrefixed = 22,
    Empty = 23,
  };

  // The flags of a group built directly (the plain builder `group` leaves them all clear).
  struct GroupFlags {
    bool should_break = false;
    bool custom_fit = false;
    FitMode fit_mode = FitMode::FirstLine;
  };

  Ir() noexcept {} // Ir::Empty
  Ir(const Ir& o) noexcept : f_(o.f_) {
    if (!f_.borrowed && f_.node) ++f_.node->refs;
  }
  Ir(Ir&& o) noexcept : f_(o.f_) { o.f_ = Fields{}; }
  Ir& operator=(Ir o) noexcept {
    std::swap(f_, o.f_);
    return *this;
  }
  ~Ir() {
    if (!f_.borrowed && f_.node && --f_.node->refs == 0) detail::destroy(f_.tag, f_.node);
  }

  Tag tag() const { return f_.tag; }
  bool is_empty() const { return f_.tag == Empty; }

  // Leaves.
  static Ir text(std::string text);
  static Ir verbatim(std::string_view text);
  static Ir verbatim_owned(std::string text);
  // `Ir::verbatim` without the copy: the result refers to the text, which must outlive it and
  // every copy of it (the token texts of a syntax tree that outlives the layout document).
  // A text with a line feed, or too long to be measured in the handle, is copied.
  static Ir verbatim_borrowed(std::string_view text);
  static Ir zero_width_verbatim(std::string text);
  static Ir raw_text(std::string text);
  static Ir line() { return Ir(Line); }
  static Ir soft_line() { return Ir(SoftLine); }
  static Ir zero_width_line() { return Ir(ZeroWidthLine); }
  static Ir hard_line() { return Ir(HardLine); }
  static Ir blank_line() { return Ir(BlankLine); }
  static Ir empty() { return Ir(); }
  // One line of text: the text followed by a hard line break.
  static Ir text_line(std::string_view text);

  // Wrappers.
  static Ir group(Ir child);
  static Ir group(Ir child, GroupFlags flags);
  static Ir indent(Ir child);
  static Ir indent_by(std::size_t amount, Ir child);
  static Ir align(Ir child);
  static Ir if_fits(Ir first, Ir second);
  static Ir if_break(Ir flat, Ir broken);
  static Ir line_prefixed(std::optional<std::string> blank_prefix, std::string prefix, Ir child);
  // The child with `prefix` in front of every line, empty lines without one; nothing for an
  // empty child.
  static Ir prefixed_text(std::string prefix, Ir child);
  // Text that is written as it stands but counts as no width when measuring.
  static Ir text_owned(std::string text) { return zero_width_verbatim(std::move(text)); }

  // The concatenation family: `Ir::Empty` values are dropped; nothing left gives
  // `Ir::Empty`, one value gives that value, more give `Ir::Concat`.
  static Ir concat(std::vector<Ir> values);
  template <class... Rest>
  requires(std::same_as<std::remove_cvref_t<Rest>, Ir>&&...) static Ir
      concat(Ir a, Ir b, Rest&&... rest) {
    Ir values[] = {std::move(a), std::move(b), Ir(std::forward<Rest>(rest))...};
    return concat_moving(values);
  }
  // `concat` of values that it moves out of (the storage stays the caller's).
  static Ir concat_moving(std::span<Ir> values);
  // Any sequence of values (an iterator range, a view, a generator of the caller).
  template <class Range>
  static Ir concat_range(Range&& values) {
    std::vector<Ir> list;
    for (auto&& value : values)
      list.push_back(Ir(std::forward<decltype(value)>(value)));
    return concat(std::move(list));
  }
  // Every string gives `Ir::HardLine` followed by an `Ir::Text` of a copy of it.
  template <class Range>
  static Ir concat_text_lines(const Range& strings) {
    std::vector<Ir> list;
    for (const auto& s : strings) {
      list.push_back(hard_line());
      list.push_back(text(std::string(s)));
    }
    return concat(std::move(list));
  }

  // The fill family: `Ir::Empty` values are dropped; none gives `Ir::Empty`, one gives the
  // value, more give `Ir::Fill` with `Ir::Line` between every two.
  static Ir fill(std::vector<Ir> values);
  // `fill` of values that it moves out of (the storage stays the caller's).
  static Ir fill_moving(std::span<Ir> values);
  template <class Range>
  static Ir fill_range(Range&& values) {
    std::vector<Ir> list;
    for (auto&& value : values)
      list.push_back(Ir(std::forward<decltype(value)>(value)));
    return fill(std::move(list));
  }

  // Direct construction of the list variants, items taken as given. `kind` is one of the
  // three greedy fills (items: content, separator, content, ..., an odd count) or one of the
  // two conditional groups (candidates). Concat made here is not normalised either.
  static Ir list(Tag kind, std::vector<Ir> items);
  // `list` of items that it moves out of (the storage stays the caller's).
  static Ir list_moving(Tag kind, std::span<Ir> items);
  // Every candidate in order, also a single one. Aborts on an empty list.
  static Ir conditional_group_all_lines(std::vector<Ir> candidates);
  static Ir conditional_group_all_lines(Ir first, Ir second);

  // (item, gap flag) pairs: the flag of a pair belongs to the gap before its item (the first
  // pair's flag is ignored). Nothing is dropped. No pair gives `Ir::Empty`, one its item.
  static Ir optimal_fill(std::vector<std::pair<Ir, std::uint8_t>> pairs, std::size_t target);
  // Direct construction: one gap flag per gap between items.
  static Ir optimal_fill_items(std::size_t target, std::vector<Ir> items,
                               std::vector<std::uint8_t> gap_flags);

  // A shared copy of `separator` between every two items, then `concat`; an `Ir::Empty` item
  // still gets its separators.
  static Ir join(Ir separator, std::vector<Ir> items);
  // As `join`, but `Ir::Empty` pieces are skipped before joining, so they get no separator
  // (the core of the inline and list-segment joins).
  static Ir join_nonempty(Ir separator, std::vector<Ir> pieces);

  // `join` of a verbatim copy of every string.
  static Ir join_strings(Ir separator, const std::vector<std::string>& strings);

  // Whether the node must print with a line break (answered in constant time from values
  // cached when the nodes were built; a group answers from its own cache).
  bool will_break() const;

  // One normalisation pass over the node and everything below it: every group without
  // `custom_fit` whose content holds a forced break gets `should_break`. Shares every
  // unchanged subtree and allocates only along changed paths. Runs without recursion.
  static NormalizeResult normalize(const Ir& node);
  static NormalizeChildrenResult normalize_children(std::span<const Ir> items);

  // Payload access; each accessor is valid for the variants named; any other is an internal error.
  std::string_view str() const;      // Text, Verbatim, ZeroWidthVerbatim, RawText
  std::size_t str_width() const;     // the same texts: their number of characters
  bool has_newline() const;          // Verbatim
  const Ir& child() const;           // Indent, IndentBy, Align, Group, LinePrefixed
  std::size_t amount() const;        // IndentBy
  const Ir& first() const;           // IfFits
  const Ir& second() const;          // IfFits
  const Ir& flat() const;            // IfBreak
  const Ir& broken() const;          // IfBreak
  std::span<const Ir> items() const; // Concat, the fills, the conditional groups, OptimalFill
  bool should_break() const;         // Group
  bool custom_fit() const;           // Group
  bool cached_will_break() const;    // Group: `will_break` of the child when it was built
  FitMode fit_mode() const;          // Group
  std::size_t target() const;        // OptimalFill
  std::span<const std::uint8_t> gap_flags() const; // OptimalFill
  const LinePrefixes& prefixes() const;            // LinePrefixed

  // The shared payload (null for the variants without one, and for a borrowed text); equal for
  // copies of one node.
  const detail::IrNode* payload() const { return f_.borrowed ? nullptr : f_.node; }

private:
  explicit Ir(Tag tag) { f_.tag = tag; }
  Ir(Tag tag, detail::IrNode* node) {
    f_.tag = tag;
    f_.node = node;
  }
  friend struct IrAccess;

  // The fields of the handle, copied and moved as one plain value.
  struct Fields {
    Tag tag = Empty;
    // A text variant made by `verbatim_borrowed` keeps its text in the handle: `chars` points at
    // it, with its size and its width; it has no payload and no reference count.
    bool borrowed = false;
    std::uint16_t borrowed_width = 0;
    std::uint32_t borrowed_size = 0;
    union {
      detail::IrNode* node = nullptr; // when not borrowed
      const char* chars;              // when borrowed
    };
  };
  Fields f_;
};

// What `Ir::normalize` returns: whether the node holds a forced break, and the rebuilt node
// when something below it changed.
struct NormalizeResult {
  bool forced = false;
  std::optional<Ir> replacement;
};

// What `Ir::normalize_children` returns for a list.
struct NormalizeChildrenResult {
  bool any_forced = false;
  bool first_forced = false;
  std::optional<std::vector<Ir>> replacement;
};

} // namespace quorvel::formatter
