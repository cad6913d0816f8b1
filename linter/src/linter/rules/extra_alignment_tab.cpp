// extra-alignment-tab: a table row that uses more columns than the preamble declares.
#include "linter/rules/column_count.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace quorvel::linter::rules {

namespace {

// Counts the columns used by each row of a tabular-like environment and reports where a row runs
// past its preamble, at most once per row. check_node counts the declared columns and flattens the
// body into a list, which check_rows reads as cells ended by `&` and rows ended by a line break.
// cell_span gives the width of one cell. A width it cannot settle stops the check for the rest of
// that row, so findings rest only on widths that were fully counted.
constexpr std::string_view kExtraAlignmentTabDescription = R"(
Reports a row of a built-in `tabular`, `tabular*` or `array` that uses more columns than its
column preamble declares, which LaTeX stops with "Extra alignment tab has been changed to \cr".
Short rows are valid. Custom column types and `\multicolumn` spans whose width cannot be
established statically are left alone, and so is an environment the document redefines. There is
no fix: either the row or the preamble may be wrong.
)";

constexpr std::array kExtraAlignmentTabExamples{
    RuleExample{"A row that exceeds the declared table width:",
                "\\begin{tabular}{ll}\n  a & b & c \\\\\n\\end{tabular}\n"},
};

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The width of one cell. The defaults describe an ordinary cell, one column wide; count means
// nothing while indeterminate is set.
struct CellSpan {
  bool indeterminate = false;
  std::uint64_t count = 1;
  std::optional<tree::TextRange> range; // set for a `\multicolumn` cell
};

// A cell without `\multicolumn` is one column wide, even when empty. A cell with one gets its
// width from the first argument, but only if the command stands alone and the argument is a plain
// positive number.
CellSpan cell_span(const std::vector<SyntaxElement>& items) {
  std::vector<const SyntaxElement*> significant;
  for (const SyntaxElement& item : items) {
    if (item.is_token() && is_trivia_kind(kind_of(item.token()))) continue;
    significant.push_back(&item);
  }
  std::size_t multicolumns = 0;
  for (const SyntaxElement* item : significant) {
    if (is_node_of(*item, SyntaxKind::COMMAND) && command_name(item->node()) == "multicolumn") {
      ++multicolumns;
    }
  }
  if (multicolumns == 0) return {};
  // Something beside the `\multicolumn`, trivia aside, could change what the cell does, so its
  // width is not trusted.
  if (significant.size() != 1) return {true, 0, std::nullopt};
  const SyntaxNode& command = significant[0]->node();
  const std::optional<std::string> text = syntax::nth_group_text(command, 0);
  if (!text) return {true, 0, std::nullopt};
  std::string_view digits = unicode::trim_white_space(*text);
  if (digits.empty() || digits == "+" || digits == "-") return {true, 0, std::nullopt};
  // A leading plus is accepted, so `+3` means 3. A minus is left in place and fails the digit test
  // below.
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return {true, 0, std::nullopt};
  std::uint64_t n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return {true, 0, std::nullopt};
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so n never wraps. With n at 1844674407370955161 a next digit of 5
    // still fits and gives exactly kMax, while a 6 is refused.
    if (n > (kMax - digit) / 10) return {true, 0, std::nullopt};
    n = n * 10 + digit;
  }
  if (n == 0) return {true, 0, std::nullopt};
  // The third group is the cell's content. Without it the command is incomplete, and there is no
  // end for the range to report.
  const std::optional<SyntaxNode> third = syntax::nth_group(command, 2);
  if (!third) return {true, 0, std::nullopt};
  return {false, n, tree::TextRange(command.offset(), third->text_range().end())};
}

// Clamps at kMax, because a wrapped sum would be small and make an overfull row look short. The
// comparison subtracts instead of adding, so it cannot overflow itself.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > kMax - b ? kMax : a + b;
}

class ExtraAlignmentTab final : public LintRule {
public:
  std::string_view id() const override { return "extra-alignment-tab"; }
  Severity severity() const override { return Severity::Error; }
  std::string_view description() const override { return kExtraAlignmentTabDescription; }
  std::span<const RuleExample> examples() const override { return kExtraAlignmentTabExamples; }
  std::span<const SyntaxKind> kinds() const override { return kExtraAlignmentTabKinds; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const SyntaxNode& environment = element.node();
    const std::optional<SyntaxNode> begin = syntax::first_begin(environment);
    if (!begin) return;
    const std::optional<std::string> name = syntax::Begin::name(*begin);
    if (!name || (*name != "tabular" && *name != "tabular*" && *name != "array")) return;
    if (document_defines_environment(context, *name)) return;
    std::optional<SyntaxNode> preamble;
    for (const SyntaxNode& child : begin->children()) {
      // Later groups overwrite earlier ones, so the last group is the preamble: in
      // `\begin{tabular*}{5cm}{ll}` that is `{ll}`, not the width.
      if (kind_of(child) == SyntaxKind::GROUP) preamble = child;
    }
    if (!preamble) return;
    const std::optional<std::uint64_t> declared =
        count_columns(syntax::Group::inner_text(*preamble));
    if (!declared || *declared == 0) return;
    const std::optional<SyntaxToken> first = preamble->first_token();
    const std::optional<SyntaxToken> last = preamble->last_token();
    // The related range below covers what lies between the braces, so both must really be there.
    if (!first || !last || kind_of(*first) != SyntaxKind::L_BRACE ||
        kind_of(*last) != SyntaxKind::R_BRACE || *first == *last) {
      return;
    }
    const tree::TextRange preamble_range(first->text_range().end(), last->offset());
    std::vector<SyntaxElement> items;
    for (const SyntaxElement& child : environment.children_with_tokens()) {
      if (child.is_node()) {
        const SyntaxKind kind = kind_of(child.node());
        if (kind == SyntaxKind::BEGIN || kind == SyntaxKind::END) continue;
        // These nodes can wrap the row content, so their children are lifted one level to expose
        // `&` and line breaks. Other nodes stay whole, which keeps the separators of a nested
        // table from counting towards this one.
        if (kind == SyntaxKind::PARAGRAPH || kind == SyntaxKind::MATH) {
          for (const SyntaxElement& inner : child.node().children_with_tokens()) {
            items.push_back(inner);
          }
          continue;
        }
      }
      items.push_back(child);
    }
    check_rows(items, *declared, preamble_range, context, out);
  }

private:
  // Expects declared to be at least 1, which check_node ensures. used holds the width of the row's
  // finished cells, and cell the elements gathered since the last separator.
  void check_rows(const std::vector<SyntaxElement>& items, std::uint64_t declared,
                  tree::TextRange preamble_range, const LintContext& context,
                  std::vector<Finding>& out) const {
    std::uint64_t used = 0;
    bool dynamic = false;
    bool reported = false;
    std::vector<SyntaxElement> cell;
    const auto report = [&](tree::TextRange range, std::uint64_t columns) {
      Finding finding =
          make_finding(*this, range.start(), range.end(),
                       "row uses at least " + std::to_string(columns) +
                           " columns, but the table preamble declares " + std::to_string(declared));
      finding.related.push_back(RelatedInfo{
          context.path(), "table preamble declares " + std::to_string(declared) + " columns",
          preamble_range.start(), preamble_range.end()});
      out.push_back(std::move(finding));
    };
    // Handles a row's last cell, which no `&` follows, and then resets the state for the next row.
    const auto end_row = [&] {
      const bool has_content = std::any_of(cell.begin(), cell.end(), [](const SyntaxElement& e) {
        return !(e.is_token() && is_trivia_kind(kind_of(e.token())));
      });
      if (!dynamic && !reported && has_content) {
        const CellSpan span = cell_span(cell);
        if (!span.indeterminate) {
          const std::uint64_t total = saturating_add(used, span.count);
          // Only a `\multicolumn` can overflow here, since an ordinary last cell adds one column
          // to a row that is still below the limit. With preamble `ll`, `a &
          // \multicolumn{2}{c}{x}` has 1 used and a span of 2, so it is reported with 3 columns.
          if (declared < total && span.range) report(*span.range, total);
        }
      }
      cell.clear();
      used = 0;
      dynamic = false;
      reported = false;
    };
    for (const SyntaxElement& item : items) {
      if (is_token_of(item, SyntaxKind::AMPERSAND)) {
        // After an unknown width or a report, the remaining cells of the row are no longer
        // counted.
        if (!dynamic && !reported) {
          const CellSpan span = cell_span(cell);
          if (span.indeterminate) {
            dynamic = true;
          } else {
            used = saturating_add(used, span.count);
            // A total above the limit without having equalled it at an earlier `&` means a wide
            // cell jumped past it, so the `\multicolumn` itself is marked: in `ll`,
            // `\multicolumn{3}{c}{x} & y` reports 3 columns.
            if (declared < used) {
              report(span.range ? *span.range : item.text_range(), used);
              reported = true;
            } else if (used == declared) {
              // The row is exactly full, so this `&` opens one column too many. For `a & b & c` in
              // `ll`, the second `&` brings used to 2 and is reported with 3 columns.
              report(item.text_range(), saturating_add(declared, 1));
              reported = true;
            }
          }
        }
        cell.clear();
      } else if (is_node_of(item, SyntaxKind::LINE_BREAK)) {
        end_row();
      } else {
        cell.push_back(item);
      }
    }
    // The last row need not end in a line break. If it did, the cell holds nothing but trivia and
    // this call reports nothing.
    end_row();
  }

  static constexpr std::array kExtraAlignmentTabKinds{SyntaxKind::ENVIRONMENT};
};

} // namespace

std::unique_ptr<LintRule> make_extra_alignment_tab() {
  return std::make_unique<ExtraAlignmentTab>();
}

} // namespace quorvel::linter::rules
