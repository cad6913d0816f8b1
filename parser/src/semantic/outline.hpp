#pragma once

#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Two read-only views of a LaTeX document for the language server: its outline (sections,
// floats, theorems, frames, labels and documented items, nested by level) and the context of a
// label (the math, list, float, theorem or section around it). Both consult only the built-in
// signatures, so declarations do not change them.
namespace quorvel::semantic {

using tree::TextRange;

enum class OutlineItemKind : std::uint8_t {
  Section = 0,
  Float = 1,
  Theorem = 2,
  Frame = 3,
  Label = 4,
  DocumentedMacro = 5,
  DocumentedEnvironment = 6,
};

// One item of the outline. Items own their children; an item tree of any depth is freed
// without recursion, and items are moved, not copied.
struct OutlineItem {
  std::string name;
  std::vector<OutlineItem> children;
  TextRange range;           // the text the item covers
  TextRange selection_range; // the text to highlight: a title, a name
  OutlineItemKind kind = OutlineItemKind::Section;
  // The sectioning level (0 part .. 6 subparagraph) of a Section item in a flat list; a nested
  // outline no longer carries it.
  std::optional<std::uint8_t> level;

  OutlineItem() = default;
  OutlineItem(std::string name, TextRange range, TextRange selection_range, OutlineItemKind kind,
              std::optional<std::uint8_t> level = std::nullopt)
      : name(std::move(name)), range(range), selection_range(selection_range), kind(kind),
        level(level) {}
  OutlineItem(OutlineItem&&) noexcept = default;
  OutlineItem& operator=(OutlineItem&&) noexcept;
  OutlineItem(const OutlineItem&) = delete;
  OutlineItem& operator=(const OutlineItem&) = delete;
  ~OutlineItem();
};

struct SectionContext {
  std::string title;
  friend bool operator==(const SectionContext&, const SectionContext&) = default;
};
struct FloatContext {
  std::optional<std::string> caption;
  std::string environment;
  friend bool operator==(const FloatContext&, const FloatContext&) = default;
};
struct TheoremContext {
  std::optional<std::string> note;
  std::string environment;
  friend bool operator==(const TheoremContext&, const TheoremContext&) = default;
};
struct MathContext {
  friend bool operator==(const MathContext&, const MathContext&) = default;
};
struct ListContext {
  friend bool operator==(const ListContext&, const ListContext&) = default;
};

// What encloses a place of a document; the alternatives in this order (tags 0 to 4).
using LabelContext =
    std::variant<SectionContext, FloatContext, TheoremContext, MathContext, ListContext>;

// The nested outline of a document (its ROOT node), documented items of documented sources
// included.
std::vector<OutlineItem> document_symbols(const tree::SyntaxNode& root);

// What encloses the byte offset: math, a list, a float (with its caption), a theorem (with its
// note), or else the last section that starts before it; nothing before the first section.
std::optional<LabelContext> label_context(const tree::SyntaxNode& root, tree::TextSize offset);

// The flat items of the nodes below `node` (a float, theorem or frame holds its own items
// nested already); Section items carry their level.
std::vector<OutlineItem> outline_items(const tree::SyntaxNode& node);

// Nests a flat list: each section takes the items up to the next section of the same or a
// higher level (a numerically lower or equal one) and its range ends there, or at `end`.
std::vector<OutlineItem> nest_outline(std::vector<OutlineItem> items, tree::TextSize end);

// A title read from the node's first GROUP child: its plain text, or the text of its tokens
// when it holds nodes, trimmed; nothing when there is no group or the title is blank. The
// range is the group's, braces included.
std::optional<std::pair<std::string, TextRange>> group_title(const tree::SyntaxNode& node);

// The group_title of the first `\frametitle` command below the node, in preorder.
std::optional<std::pair<std::string, TextRange>> frame_title(const tree::SyntaxNode& node);

// The text of the node's optional argument (see optional_argument) without its brackets,
// trimmed; nothing when there is none or it is blank.
std::optional<std::string> optional_note(const tree::SyntaxNode& node);

} // namespace quorvel::semantic
