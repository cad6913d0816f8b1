/*
 * Builds the nodes of the immutable layout tree, answers queries on them and frees them. Builders
 * move their children into a payload block and, in the same step, store what is known about the
 * content: its flat width up to the first break, whether it breaks, and whether normalising would
 * change it. Parents fold these stored values together, so a query never walks the tree. The child
 * must be measured before it is moved, because moving leaves an empty handle behind. Handles share
 * payloads by a plain count, and the last one to go calls `destroy`, which works through a stack
 * instead of recursing.
 */
#include "layout/ir.hpp"

#include "base/internal_error.hpp"
#include "layout/ir_node.hpp"
#include "layout/width.hpp"

namespace quorvel::formatter {

using base::pool_delete;
using base::pool_new;
using detail::CompoundNode;
using detail::FlatMeasure;
using detail::GroupNode;
using detail::ListNode;
using detail::make_group;
using detail::make_list;
using detail::make_one_child;
using detail::make_optimal_fill;
using detail::make_pair;
using detail::OneChildNode;
using detail::OptimalFillNode;
using detail::PairNode;
using detail::PrefixedNode;
using detail::TextNode;

namespace detail {

// Joins two measures as if `b` were printed right after `a`. A half that `a` has already closed
// ignores `b`: with `a` 3 wide and open and `b` 4 wide ending in a forced break, the result is 7
// and closed, and whatever is joined after that adds nothing.
FlatMeasure then(const FlatMeasure& a, const FlatMeasure& b) {
  FlatMeasure m;
  if (a.hard) {
    m.hard = true;
    m.hard_width = a.hard_width;
    m.hard_touch = a.hard_touch;
  } else {
    m.hard = b.hard;
    m.hard_width = sat_add(a.hard_width, b.hard_width);
    m.hard_touch = a.hard_touch || b.hard_touch;
  }
  // The two halves close independently. A forced break closes both, but a group built with
  // `should_break` closes only `stop`, so `hard` can go on adding width after `stop` has ended.
  if (a.stop) {
    m.stop = true;
    m.stop_width = a.stop_width;
    m.stop_touch = a.stop_touch;
  } else {
    m.stop = b.stop;
    m.stop_width = sat_add(a.stop_width, b.stop_width);
    m.stop_touch = a.stop_touch || b.stop_touch;
  }
  return m;
}

// Differs from `will_break` for groups: a group built with `should_break` over plain text is
// forced, yet its `will_break` is false. Of the texts only `Verbatim` is searched for a line end;
// the other text variants give false.
bool forced_of(const Ir& ir) {
  switch (ir.tag()) {
  case Ir::HardLine:
  case Ir::BlankLine:
    return true;
  case Ir::Verbatim:
    return text_has_line_feed(ir);
  default:
    return is_compound_tag(ir.tag()) && compound(ir).forced;
  }
}

// Gives every variant's children as one view into the payload, without copying or counting
// references, so the view is good only while some handle keeps that payload alive. Texts, line
// variants and `Ir::Empty` give an empty span.
std::span<const Ir> children_of(const Ir& ir) {
  switch (ir.tag()) {
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
  case Ir::OptimalFill:
    return list_node(ir).items;
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align:
    return {&one_child(ir).child, 1};
  case Ir::IfFits:
  case Ir::IfBreak:
    // The two alternatives sit side by side in one array, so they can be handed out as a span of
    // two.
    return {pair_node(ir).alt, 2};
  case Ir::Group:
    return {&group_node(ir).child, 1};
  case Ir::LinePrefixed:
    return {&prefixed_node(ir).child, 1};
  default:
    return {};
  }
}

namespace {

// The payloads with children that wait to be freed: a stack in the caller's frame, which
// spills onto the heap only for a tree both wide and deep, so that freeing a node costs no
// allocation.
class Orphans {
public:
  // The heap part is used only while the inline part is full: the 33rd waiting entry is the first
  // to spill. Because `pop` empties the spill first, the inline part never shrinks under a filled
  // spill and the order stays last in, first out.
  void push(std::uint8_t tag, IrNode* node) {
    if (size_ < kInline) {
      inline_[size_++] = Entry{tag, node};
    } else {
      spill_.push_back(Entry{tag, node});
    }
  }
  bool empty() const { return size_ == 0 && spill_.empty(); }
  // Must not be called when `empty()` is true: the inline index would wrap below zero.
  std::pair<std::uint8_t, IrNode*> pop() {
    Entry entry;
    if (!spill_.empty()) {
      entry = spill_.back();
      spill_.pop_back();
    } else {
      entry = inline_[--size_];
    }
    return {entry.tag, entry.node};
  }

private:
  // The tag travels with the pointer because a payload starts with nothing but its count; without
  // the tag its real type could not be told when it is freed.
  struct Entry {
    std::uint8_t tag;
    IrNode* node;
  };
  static constexpr std::size_t kInline = 32;
  Entry inline_[kInline];
  std::size_t size_ = 0;
  std::vector<Entry> spill_;
};

// Takes the payloads of a node's children out of it, so that freeing the node frees nothing
// below it; a text whose last reference went is freed at once, any other payload is left to
// the caller.
void detach(Ir& child, Orphans& orphans) {
  // The reference is dropped by hand here. A handle that still held the payload when its
  // destructor ran would drop the same reference a second time.
  const auto [tag, node] = IrAccess::take(child);
  // Children without a payload have nothing to free, and a payload that another tree still shares
  // only loses one count, such as from 2 to 1, and lives on.
  if (!node || --node->refs != 0) return;
  if (is_text_tag(static_cast<Ir::Tag>(tag))) {
    pool_delete(static_cast<TextNode*>(node));
  } else {
    orphans.push(tag, node);
  }
}

// Frees a list payload and its block; its items' payloads go to `orphans`. The items' handles
// are read, not emptied: their storage goes with the block, and the reference each held is
// dropped here instead of by its destructor.
template <class T>
void free_list(T* node, Orphans& orphans) {
  // Read before the node is freed: the span lives inside the block, and the block's size is
  // computed from this count.
  const std::size_t count = node->items.size();
  for (const Ir& item : node->items) {
    IrNode* payload = IrAccess::node(item);
    // One payload may occur several times in a list, as a joined separator does. With three
    // occurrences and no other owner the count goes 3, 2, 1, 0, and only the last occurrence frees
    // it or hands it on.
    if (!payload || --payload->refs != 0) continue;
    const Ir::Tag tag = item.tag();
    if (is_text_tag(tag)) {
      pool_delete(static_cast<TextNode*>(payload));
    } else {
      orphans.push(tag, payload);
    }
  }
  // The size must come from the same formula with the same `T` and count that `allocate_list`
  // used.
  pool_delete(node, list_block_bytes<T>(count));
}

// Payloads have no virtual destructor, so the tag alone selects the type to free. A new variant
// with a payload needs a case here, and its children must be detached before the node itself is
// deleted.
void free_one(std::uint8_t tag, IrNode* node, Orphans& orphans) {
  switch (static_cast<Ir::Tag>(tag)) {
  case Ir::Text:
  case Ir::Verbatim:
  case Ir::ZeroWidthVerbatim:
  case Ir::RawText:
    pool_delete(static_cast<TextNode*>(node));
    return;
  // Kept apart from the other lists because its payload type also holds the target and the gap
  // flags, which changes the size of the block and what has to be destroyed.
  case Ir::OptimalFill:
    free_list(static_cast<OptimalFillNode*>(node), orphans);
    return;
  case Ir::Concat:
  case Ir::Fill:
  case Ir::FillThenBreakAll:
  case Ir::FillFirstLine:
  case Ir::ConditionalGroup:
  case Ir::ConditionalGroupAllLines:
    free_list(static_cast<ListNode*>(node), orphans);
    return;
  case Ir::Indent:
  case Ir::IndentBy:
  case Ir::Align: {
    auto* n = static_cast<OneChildNode*>(node);
    detach(n->child, orphans);
    pool_delete(n);
    return;
  }
  case Ir::IfFits:
  case Ir::IfBreak: {
    auto* n = static_cast<PairNode*>(node);
    // Both alternatives may share one payload; the first call then only lowers the count and the
    // second one releases it.
    detach(n->alt[0], orphans);
    detach(n->alt[1], orphans);
    pool_delete(n);
    return;
  }
  case Ir::Group: {
    auto* n = static_cast<GroupNode*>(node);
    detach(n->child, orphans);
    pool_delete(n);
    return;
  }
  case Ir::LinePrefixed: {
    auto* n = static_cast<PrefixedNode*>(node);
    detach(n->child, orphans);
    pool_delete(n);
    return;
  }
  default:
    base::internal_error("Ir payload with a tag that has none");
  }
}

} // namespace

void destroy(std::uint8_t tag, IrNode* node) noexcept {
  // A text has no children, so it skips setting up the stack.
  if (detail::is_text_tag(static_cast<Ir::Tag>(tag))) {
    pool_delete(static_cast<TextNode*>(node));
    return;
  }
  // Deep trees are freed with a work list, never by recursion on their depth.
  Orphans orphans;
  // Each round frees one payload and pushes those children whose count reached zero. A chain of
  // 100000 nested indents thus never has more than one entry waiting.
  orphans.push(tag, node);
  while (!orphans.empty()) {
    const auto [t, n] = orphans.pop();
    free_one(t, n, orphans);
  }
}

} // namespace detail

namespace {

// Measures the text once, which is enough because the node never changes afterwards. The line-end
// facts are stored for every text variant, though `will_break` looks at them only for `Verbatim`.
Ir make_text(Ir::Tag tag, std::string text) {
  auto* node = pool_new<TextNode>();
  node->text = std::move(text);
  node->width = text_width(node->text);
  // A lone carriage return ends a line as a line feed does: the output keeps it, and the next
  // run reads a line end there.
  const std::size_t lf = find_line_end(node->text);
  node->has_line_feed = lf != std::string::npos;
  // For "ab", a line feed and "cde", the first line's width is 2; a text without a line end uses
  // its full width for both.
  node->first_line_width =
      node->has_line_feed ? text_width(std::string_view(node->text).substr(0, lf)) : node->width;
  return IrAccess::make(tag, node);
}

// `m` followed by content of width `w` (`then` with `width_measure(w)`).
void then_width(FlatMeasure& m, std::size_t w) {
  // Each half takes the width only while it is still open. A width of 0 still sets the touch
  // flags, which sets an empty text apart from the items that `SequenceCache::add` skips.
  if (!m.hard) {
    m.hard_width = sat_add(m.hard_width, w);
    m.hard_touch = true;
  }
  if (!m.stop) {
    m.stop_width = sat_add(m.stop_width, w);
    m.stop_touch = true;
  }
}

// `m` followed by a forced break (`then` with `forced_break_measure()`).
void then_forced_break(FlatMeasure& m) {
  // The widths stay as they are, so they keep telling how much came before the break. On a half
  // that is already closed this changes nothing.
  m.hard = true;
  m.stop = true;
}

// The caches of a node over a sequence of items (Concat and the fills): the measure, will_break,
// forced and needs_normalize of every item folded in, read with one look at each item's tag.
struct SequenceCache {
  FlatMeasure m;
  bool will_break = false;
  bool forced = false;
  bool needs_normalize = false;

  // Items must be added in document order, since everything after the first break is left out of
  // the widths. The cost per item does not depend on the size of its subtree.
  void add(const Ir& item) {
    switch (item.tag()) {
    // These count their whole width and never force a break, whatever characters they hold.
    case Ir::Text:
    case Ir::RawText:
      then_width(m, detail::text_width_of(item));
      break;
    case Ir::Verbatim:
      if (detail::text_has_line_feed(item)) {
        then_forced_break(m);
        will_break = true;
        forced = true;
      } else {
        then_width(m, detail::text_width_of(item));
      }
      break;
    // Both count as one column when measured flat; `ZeroWidthLine` below counts as none.
    case Ir::Line:
    case Ir::SoftLine:
      then_width(m, 1);
      break;
    case Ir::HardLine:
    case Ir::BlankLine:
      then_forced_break(m);
      will_break = true;
      forced = true;
      break;
    // These leave the measure entirely alone, including its touch flags.
    case Ir::ZeroWidthLine:
    case Ir::ZeroWidthVerbatim:
    case Ir::Empty:
      break;
    default: {
      // `will_break` and `forced` are folded separately because a group can be forced through
      // `should_break` without its content breaking.
      const CompoundNode& inner = detail::compound(item);
      m = detail::then(m, inner.measure);
      will_break = will_break || inner.will_break;
      forced = forced || inner.forced;
      needs_normalize = needs_normalize || inner.needs_normalize;
      break;
    }
    }
  }

  void store(CompoundNode& node) const {
    node.measure = m;
    node.will_break = will_break;
    node.forced = forced;
    node.needs_normalize = needs_normalize;
  }
};

// `start` is the width that is already there before the first item; `make_optimal_fill` passes its
// gaps this way, the other lists start from nothing.
void cache_sequence(CompoundNode& node, std::span<const Ir> items, FlatMeasure start) {
  SequenceCache cache{start};
  for (const Ir& item : items)
    cache.add(item);
  cache.store(node);
}

// The caches of a node that stands for one of its children (wrappers).
void cache_like(CompoundNode& node, const Ir& child) {
  node.measure = detail::measure_of(child);
  node.will_break = child.will_break();
  node.forced = detail::forced_of(child);
  node.needs_normalize = detail::needs_normalize_of(child);
}

// A list payload of type T with room for `count` items right after it; the caller constructs
// every item in `node->items`.
template <class T>
T* allocate_list(std::size_t count) {
  // Header and items share a single block, with the items starting `sizeof(T)` bytes in. They are
  // raw storage until the caller constructs them, so every slot must be filled before the caches
  // are read or the node is freed.
  T* node = base::pool_new_sized<T>(detail::list_block_bytes<T>(count));
  node->items =
      std::span<Ir>(reinterpret_cast<Ir*>(reinterpret_cast<char*>(node) + sizeof(T)), count);
  return node;
}

// A list payload of type T that takes over the items that are not empty, or every item.
template <class T>
T* new_list(std::span<Ir> items, bool drop_empty = false) {
  std::size_t count = items.size();
  if (drop_empty) {
    count = 0;
    for (const Ir& item : items)
      count += !item.is_empty();
  }
  // Moving an item leaves an empty handle in the caller's storage and touches no reference count.
  T* node = allocate_list<T>(count);
  Ir* slot = node->items.data();
  for (Ir& item : items) {
    if (drop_empty && item.is_empty()) continue;
    ::new (slot++) Ir(std::move(item));
  }
  return node;
}

// How many of the values are not empty, and the last of them.
struct NonEmpty {
  std::size_t count = 0;
  Ir* last = nullptr;
};

// `last` points into the caller's storage and is null when nothing is kept. When the count is 1 it
// is the sole value, which callers return without building a node.
NonEmpty non_empty(std::span<Ir> values) {
  NonEmpty kept;
  for (Ir& value : values) {
    if (value.is_empty()) continue;
    ++kept.count;
    kept.last = &value;
  }
  return kept;
}

// The caches of a list payload of `tag` over its items.
void cache_list(Ir::Tag tag, ListNode& node);

} // namespace

Ir detail::make_one_child(Ir::Tag tag, std::size_t amount, Ir child) {
  auto* node = pool_new<OneChildNode>();
  // Has to run before the move on the next line; afterwards `child` is empty and would be measured
  // as nothing.
  cache_like(*node, child);
  node->child = std::move(child);
  node->amount = amount;
  return IrAccess::make(tag, node);
}

Ir detail::make_group(Ir child, bool should_break, bool custom_fit, bool child_will_break,
                      FitMode fit_mode) {
  auto* node = pool_new<GroupNode>();
  const FlatMeasure inner = detail::measure_of(child);
  node->measure = inner;
  // A group that must break ends the `stop` half at its very start, while `hard` keeps the child's
  // measure. After a text 5 wide, such a group with 8 columns of flat content gives a `stop_width`
  // of 5 and a `hard_width` of 13.
  if (should_break) {
    node->measure.stop = true;
    node->measure.stop_width = 0;
    node->measure.stop_touch = false;
  }
  const bool child_forced = detail::forced_of(child);
  node->will_break = child_will_break;
  node->forced = child_forced || should_break;
  // Set when normalising has something to change: a group below needs it, or this one holds a
  // forced break without being marked. `group(hard_line())` needs it; the same group with
  // `should_break` or `custom_fit` does not on its own account.
  node->needs_normalize =
      detail::needs_normalize_of(child) || (!custom_fit && !should_break && child_forced);
  node->child = std::move(child);
  node->should_break = should_break;
  node->custom_fit = custom_fit;
  node->child_will_break = child_will_break;
  node->fit_mode = fit_mode;
  return IrAccess::make(Ir::Group, node);
}

namespace {

void cache_list(Ir::Tag tag, ListNode& node) {
  const std::span<const Ir> items = node.items;
  // The first candidate stands for the whole group in the measure and the break flags, but
  // `needs_normalize` looks at all candidates, since any of them may hold a group to be marked. An
  // empty list keeps the default values.
  if (tag == Ir::ConditionalGroup || tag == Ir::ConditionalGroupAllLines) {
    if (!items.empty()) {
      node.measure = detail::measure_of(items.front());
      node.will_break = items.front().will_break();
      node.forced = detail::forced_of(items.front());
    }
    for (const Ir& item : items)
      node.needs_normalize = node.needs_normalize || detail::needs_normalize_of(item);
  } else {
    cache_sequence(node, items, FlatMeasure{});
  }
}

} // namespace

// Takes the items as given: empty ones stay in and a single item still gets a node. Dropping and
// unwrapping is left to `concat_moving` and `fill_moving`.
Ir detail::make_list(Ir::Tag tag, std::span<Ir> items) {
  auto* node = new_list<ListNode>(items);
  cache_list(tag, *node);
  return IrAccess::make(tag, node);
}

Ir Ir::concat_moving(std::span<Ir> values) {
  const NonEmpty kept = non_empty(values);
  if (kept.count == 0) return Ir();
  if (kept.count == 1) return std::move(*kept.last);
  // The items are measured as they are moved in: one pass over them.
  auto* node = allocate_list<ListNode>(kept.count);
  SequenceCache cache;
  Ir* slot = node->items.data();
  for (Ir& value : values) {
    if (value.is_empty()) continue;
    // Must come before the move, which empties `value`. The skip above has to match the one in
    // `non_empty`, or the number of slots filled would differ from the number allocated.
    cache.add(value);
    ::new (slot++) Ir(std::move(value));
  }
  cache.store(*node);
  return IrAccess::make(Concat, node);
}

Ir detail::make_optimal_fill(std::size_t target, std::vector<Ir> items,
                             Rc<std::vector<std::uint8_t>> gap_flags) {
  auto* node = new_list<OptimalFillNode>(items);
  // The spaces between the items are counted before the items themselves.
  FlatMeasure spaces;
  // The vector still has its full length after `new_list`, as only its handles were emptied. Three
  // items 4 wide start from 2 for the gaps and end at 14.
  if (!items.empty())
    spaces = FlatMeasure{items.size() - 1, items.size() - 1, false, true, false, true};
  // Reads the items in the node, because those in `items` have been moved out.
  cache_sequence(*node, node->items, spaces);
  node->target = target;
  node->gap_flags = std::move(gap_flags);
  return IrAccess::make(Ir::OptimalFill, node);
}

Ir detail::make_prefixed(Rc<LinePrefixes> prefixes, Ir child) {
  auto* node = pool_new<PrefixedNode>();
  // The measure is the child's alone; the width of the prefix is not part of it.
  cache_like(*node, child);
  node->prefixes = std::move(prefixes);
  node->child = std::move(child);
  return IrAccess::make(Ir::LinePrefixed, node);
}

namespace {

// Never returning is what lets an accessor such as `child` end its default case without a value.
[[noreturn]] void wrong_variant(const char* accessor) {
  base::internal_error(std::string("Ir::") + accessor + " called on another variant");
}

} // namespace

// Builders.

Ir Ir::text(std::string text) {
  return make_text(Text, std::move(text));
}
Ir Ir::verbatim(std::string_view text) {
  return make_text(Verbatim, std::string(text));
}
Ir Ir::verbatim_owned(std::string text) {
  return make_text(Verbatim, std::move(text));
}
Ir Ir::verbatim_borrowed(std::string_view text) {
  // Most borrowed texts are one byte (a brace, a space): its width without the word loop.
  if (text.size() == 1 && text[0] != '\n') {
    // A byte from 0x80 to 0xBF only continues a UTF-8 character and starts none, so on its own it
    // counts as no width.
    const bool continuation = (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80;
    return IrAccess::make_borrowed(Verbatim, text, continuation ? 0 : 1);
  }
  // The handle keeps the width in 16 bits. A text has no more characters than bytes, so this limit
  // on the size also keeps the cast of the width exact.
  if (text.size() <= UINT16_MAX) {
    if (const std::optional<std::size_t> width = single_line_width(text)) {
      return IrAccess::make_borrowed(Verbatim, text, static_cast<std::uint16_t>(*width));
    }
  }
  return make_text(Verbatim, std::string(text));
}
Ir Ir::zero_width_verbatim(std::string text) {
  return make_text(ZeroWidthVerbatim, std::move(text));
}
Ir Ir::raw_text(std::string text) {
  return make_text(RawText, std::move(text));
}

Ir Ir::text_line(std::string_view text) {
  return concat(Ir::text(std::string(text)), hard_line());
}

Ir Ir::group(Ir child) {
  // Read before the call, because the child is moved into one of its arguments.
  const bool will = child.will_break();
  return make_group(std::move(child), false, false, will, FitMode::FirstLine);
}

// `fit_mode` has an effect only together with `custom_fit`; otherwise the group gets
// `FitMode::FirstLine` whatever was passed.
Ir Ir::group(Ir child, GroupFlags flags) {
  const bool will = child.will_break();
  return make_group(std::move(child), flags.should_break, flags.custom_fit, will,
                    flags.custom_fit ? flags.fit_mode : FitMode::FirstLine);
}

Ir Ir::indent(Ir child) {
  return make_one_child(Indent, 0, std::move(child));
}
Ir Ir::indent_by(std::size_t amount, Ir child) {
  return make_one_child(IndentBy, amount, std::move(child));
}
Ir Ir::align(Ir child) {
  return make_one_child(Align, 0, std::move(child));
}

Ir detail::make_pair(Ir::Tag tag, Ir a, Ir b) {
  auto* node = pool_new<PairNode>();
  // IfFits measures and breaks like its first alternative; IfBreak measures like its flat one
  // and never counts as breaking.
  node->measure = detail::measure_of(a);
  if (tag == Ir::IfFits) {
    node->will_break = a.will_break();
    node->forced = detail::forced_of(a);
  }
  // Both alternatives count here, unlike in the measure, because the one that is not measured may
  // hold a group to be marked too.
  node->needs_normalize = detail::needs_normalize_of(a) || detail::needs_normalize_of(b);
  node->alt[0] = std::move(a);
  node->alt[1] = std::move(b);
  return IrAccess::make(tag, node);
}

Ir Ir::if_fits(Ir first, Ir second) {
  return make_pair(IfFits, std::move(first), std::move(second));
}
Ir Ir::if_break(Ir flat, Ir broken) {
  return make_pair(IfBreak, std::move(flat), std::move(broken));
}

Ir Ir::line_prefixed(std::optional<std::string> blank_prefix, std::string prefix, Ir child) {
  LinePrefixes prefixes;
  // Measured before the string is moved away on the next line.
  prefixes.prefix_width = text_width(prefix);
  prefixes.prefix = std::move(prefix);
  prefixes.blank_prefix = std::move(blank_prefix);
  return detail::make_prefixed(Rc<LinePrefixes>::make(std::move(prefixes)), std::move(child));
}

Ir Ir::prefixed_text(std::string prefix, Ir child) {
  if (child.is_empty()) return child;
  return line_prefixed(std::nullopt, std::move(prefix), std::move(child));
}

Ir Ir::concat(std::vector<Ir> values) {
  return concat_moving(values);
}

Ir Ir::fill(std::vector<Ir> values) {
  return fill_moving(values);
}

Ir Ir::fill_moving(std::span<Ir> values) {
  const NonEmpty kept = non_empty(values);
  if (kept.count == 0) return Ir();
  if (kept.count == 1) return std::move(*kept.last);
  // The items go straight into the payload, with a line between every two.
  const std::size_t count = 2 * kept.count - 1;
  auto* node = allocate_list<ListNode>(count);
  Ir* slot = node->items.data();
  for (Ir& value : values) {
    if (value.is_empty()) continue;
    // The first slot being still free marks the first kept value, so empty values at the front
    // leave no leading line.
    if (slot != node->items.data()) ::new (slot++) Ir(line());
    ::new (slot++) Ir(std::move(value));
  }
  cache_list(Fill, *node);
  return IrAccess::make(Fill, node);
}

Ir Ir::list(Tag kind, std::vector<Ir> items) {
  return list_moving(kind, items);
}

Ir Ir::list_moving(Tag kind, std::span<Ir> items) {
  // `OptimalFill` is a list too, but its payload needs a target and gap flags that a plain list
  // payload has no place for.
  if (!detail::is_list_tag(kind) || kind == OptimalFill)
    base::internal_error("Ir::list called with a variant that is not a list");
  return make_list(kind, items);
}

Ir Ir::conditional_group_all_lines(std::vector<Ir> candidates) {
  if (candidates.empty())
    base::internal_error("Ir::conditional_group_all_lines requires at least one candidate");
  return make_list(ConditionalGroupAllLines, candidates);
}

Ir Ir::conditional_group_all_lines(Ir first, Ir second) {
  std::vector<Ir> candidates;
  candidates.push_back(std::move(first));
  candidates.push_back(std::move(second));
  return make_list(ConditionalGroupAllLines, candidates);
}

Ir Ir::optimal_fill(std::vector<std::pair<Ir, std::uint8_t>> pairs, std::size_t target) {
  if (pairs.empty()) return Ir();
  // A single item has no gap, so its flag and the target are dropped.
  if (pairs.size() == 1) return std::move(pairs.front().first);
  std::vector<Ir> items;
  std::vector<std::uint8_t> flags;
  items.reserve(pairs.size());
  flags.reserve(pairs.size() - 1);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    items.push_back(std::move(pairs[i].first));
    // Flag `i - 1` ends up describing the gap before item `i`: pairs with the flags 7, 1, 0 store
    // 1, 0.
    if (i > 0) flags.push_back(pairs[i].second);
  }
  return make_optimal_fill(target, std::move(items),
                           Rc<std::vector<std::uint8_t>>::make(std::move(flags)));
}

// Unlike `optimal_fill`, this builds a node even for one item or none.
Ir Ir::optimal_fill_items(std::size_t target, std::vector<Ir> items,
                          std::vector<std::uint8_t> gap_flags) {
  return make_optimal_fill(target, std::move(items),
                           Rc<std::vector<std::uint8_t>>::make(std::move(gap_flags)));
}

Ir Ir::join(Ir separator, std::vector<Ir> items) {
  std::vector<Ir> values;
  // The test for an empty list keeps `2 * 0 - 1` from wrapping to a huge size.
  values.reserve(items.empty() ? 0 : 2 * items.size() - 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Copies of the separator share one payload. For a, empty, b this gives a, separator,
    // separator, b, as `concat` then drops only the empty item.
    if (i > 0) values.push_back(separator);
    values.push_back(std::move(items[i]));
  }
  return concat(std::move(values));
}

Ir Ir::join_nonempty(Ir separator, std::vector<Ir> pieces) {
  std::vector<Ir> values;
  for (Ir& piece : pieces) {
    if (piece.is_empty()) continue;
    // Asks whether anything was kept so far, not for the index, so a skipped first piece leaves no
    // leading separator; a, empty, b gives a, separator, b.
    if (!values.empty()) values.push_back(separator);
    values.push_back(std::move(piece));
  }
  return concat(std::move(values));
}

Ir Ir::join_strings(Ir separator, const std::vector<std::string>& strings) {
  std::vector<Ir> pieces;
  pieces.reserve(strings.size());
  for (const std::string& s : strings)
    pieces.push_back(Ir::verbatim_owned(s));
  return join(std::move(separator), std::move(pieces));
}

// Queries.

bool Ir::will_break() const {
  // A group answers with what its child gave when it was built, so `should_break` alone does not
  // make this true.
  switch (f_.tag) {
  case HardLine:
  case BlankLine:
    return true;
  case Verbatim:
    return detail::text_has_line_feed(*this);
  default:
    return detail::is_compound_tag(f_.tag) && detail::compound(*this).will_break;
  }
}

// Payload access.

std::string_view Ir::str() const {
  if (!detail::is_text_tag(f_.tag)) wrong_variant("str");
  return detail::text_of(*this).text;
}

std::size_t Ir::str_width() const {
  if (!detail::is_text_tag(f_.tag)) wrong_variant("str_width");
  return detail::text_width_of(*this);
}

bool Ir::has_newline() const {
  if (f_.tag != Verbatim) wrong_variant("has_newline");
  return detail::text_has_line_feed(*this);
}

const Ir& Ir::child() const {
  switch (f_.tag) {
  case Indent:
  case IndentBy:
  case Align:
    return detail::one_child(*this).child;
  case Group:
    return detail::group_node(*this).child;
  case LinePrefixed:
    return detail::prefixed_node(*this).child;
  default:
    wrong_variant("child");
  }
}

std::size_t Ir::amount() const {
  if (f_.tag != IndentBy) wrong_variant("amount");
  return detail::one_child(*this).amount;
}

const Ir& Ir::first() const {
  // `IfFits` and `IfBreak` keep their alternatives in the same two slots, so only this check keeps
  // `first` from returning the flat side of an `IfBreak`.
  if (f_.tag != IfFits) wrong_variant("first");
  return detail::pair_node(*this).alt[0];
}
const Ir& Ir::second() const {
  if (f_.tag != IfFits) wrong_variant("second");
  return detail::pair_node(*this).alt[1];
}
const Ir& Ir::flat() const {
  if (f_.tag != IfBreak) wrong_variant("flat");
  return detail::pair_node(*this).alt[0];
}
const Ir& Ir::broken() const {
  if (f_.tag != IfBreak) wrong_variant("broken");
  return detail::pair_node(*this).alt[1];
}

std::span<const Ir> Ir::items() const {
  // `OptimalFill` is accepted as well, and its gaps are not among the items. The span points into
  // the payload and must not outlive the last handle to it.
  if (!detail::is_list_tag(f_.tag)) wrong_variant("items");
  return detail::list_node(*this).items;
}

bool Ir::should_break() const {
  if (f_.tag != Group) wrong_variant("should_break");
  return detail::group_node(*this).should_break;
}
bool Ir::custom_fit() const {
  if (f_.tag != Group) wrong_variant("custom_fit");
  return detail::group_node(*this).custom_fit;
}
bool Ir::cached_will_break() const {
  if (f_.tag != Group) wrong_variant("cached_will_break");
  return detail::group_node(*this).child_will_break;
}
FitMode Ir::fit_mode() const {
  if (f_.tag != Group) wrong_variant("fit_mode");
  return detail::group_node(*this).fit_mode;
}

std::size_t Ir::target() const {
  if (f_.tag != OptimalFill) wrong_variant("target");
  return detail::optimal_fill_node(*this).target;
}
std::span<const std::uint8_t> Ir::gap_flags() const {
  // Entry `i` belongs to the gap between items `i` and `i + 1`. The view is into the shared
  // vector, so it lasts only as long as the node does.
  if (f_.tag != OptimalFill) wrong_variant("gap_flags");
  return *detail::optimal_fill_node(*this).gap_flags;
}

const LinePrefixes& Ir::prefixes() const {
  if (f_.tag != LinePrefixed) wrong_variant("prefixes");
  return *detail::prefixed_node(*this).prefixes;
}

} // namespace quorvel::formatter
