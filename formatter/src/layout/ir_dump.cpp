/*
 * Turns a layout tree into text by visiting it in pre-order with an explicit stack. `dump` pops a
 * node, lets `append_head` write the tag name and the settings kept for that tag, then pushes what
 * `detail::children_of` returns. `append_head` only appends to the string it is given, so
 * indentation and line ends are handled in `dump` alone.
 */
#include "layout/ir_dump.hpp"

#include "layout/ir_node.hpp"

#include <fmt/format.h>
#include <iterator>
#include <vector>

namespace quorvel::formatter {

namespace {

// Escaping keeps a node on one output line even when its text holds a line feed.
void append_quoted(std::string& out, std::string_view text) {
  fmt::format_to(std::back_inserter(out), "{:?}", text);
}

std::string_view fit_mode_name(FitMode mode) {
  switch (mode) {
  case FitMode::FirstLine:
    return "first_line";
  case FitMode::FirstLineLenient:
    return "first_line_lenient";
  case FitMode::Measure:
    return "measure";
  case FitMode::AllFlat:
    return "all_flat";
  }
  return "?";
}

// The node's name and settings, without its children.
void append_head(std::string& out, const Ir& node) {
  out += tag_name(node.tag());
  switch (node.tag()) {
  case Ir::Text:
  case Ir::Verbatim:
  case Ir::ZeroWidthVerbatim:
  case Ir::RawText:
    out += ' ';
    append_quoted(out, node.str());
    break;
  case Ir::IndentBy:
    out += ' ';
    out += std::to_string(node.amount());
    break;
  case Ir::Group:
    if (node.should_break()) out += " should_break";
    // The fit mode is written only with `custom_fit`; a plain group prints none, whatever the
    // field holds.
    if (node.custom_fit()) {
      out += " custom_fit ";
      out += fit_mode_name(node.fit_mode());
    }
    break;
  case Ir::OptimalFill: {
    out += " target ";
    out += std::to_string(node.target());
    out += " gaps ";
    // One digit per gap without separators: flags 0, 1, 1 come out as `011`.
    for (const std::uint8_t flag : node.gap_flags())
      out += flag != 0 ? '1' : '0';
    break;
  }
  case Ir::LinePrefixed:
    out += ' ';
    append_quoted(out, node.prefixes().prefix);
    if (node.prefixes().blank_prefix) {
      out += " blank ";
      append_quoted(out, *node.prefixes().blank_prefix);
    }
    break;
  default:
    break;
  }
}

} // namespace

std::string_view tag_name(Ir::Tag tag) {
  switch (tag) {
  case Ir::Text:
    return "Text";
  case Ir::Concat:
    return "Concat";
  case Ir::Line:
    return "Line";
  case Ir::SoftLine:
    return "SoftLine";
  case Ir::ZeroWidthLine:
    return "ZeroWidthLine";
  case Ir::HardLine:
    return "HardLine";
  case Ir::BlankLine:
    return "BlankLine";
  case Ir::Indent:
    return "Indent";
  case Ir::IndentBy:
    return "IndentBy";
  case Ir::Align:
    return "Align";
  case Ir::IfFits:
    return "IfFits";
  case Ir::Group:
    return "Group";
  case Ir::IfBreak:
    return "IfBreak";
  case Ir::Verbatim:
    return "Verbatim";
  case Ir::ZeroWidthVerbatim:
    return "ZeroWidthVerbatim";
  case Ir::RawText:
    return "RawText";
  case Ir::ConditionalGroup:
    return "ConditionalGroup";
  case Ir::ConditionalGroupAllLines:
    return "ConditionalGroupAllLines";
  case Ir::Fill:
    return "Fill";
  case Ir::FillThenBreakAll:
    return "FillThenBreakAll";
  case Ir::FillFirstLine:
    return "FillFirstLine";
  case Ir::OptimalFill:
    return "OptimalFill";
  case Ir::LinePrefixed:
    return "LinePrefixed";
  case Ir::Empty:
    return "Empty";
  }
  // The switch has no `default`, so compilers that check enum switches can report a tag added
  // without a name.
  return "?";
}

std::string dump(const Ir& root) {
  struct Frame {
    const Ir* node;
    std::size_t depth;
  };
  std::string out;
  std::vector<Frame> stack{{&root, 0}};
  while (!stack.empty()) {
    // Copied before the pop, since the pushes below may reuse or reallocate the slot.
    const Frame frame = stack.back();
    stack.pop_back();
    out.append(2 * frame.depth, ' ');
    append_head(out, *frame.node);
    out += '\n';
    const std::span<const Ir> below = detail::children_of(*frame.node);
    // Pushed last to first so that the first child is popped next: children a, b go on as b, a.
    // Counting from the size down to 1 keeps the unsigned index from wrapping below 0.
    for (std::size_t i = below.size(); i > 0; --i)
      stack.push_back({&below[i - 1], frame.depth + 1});
  }
  return out;
}

} // namespace quorvel::formatter
