#include "bibtex/value_layout.hpp"
#include "layout/printer.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// Refilled values are broken by `fill_lines`, not by the printer's fill; on random words, widths
// and places both must give the same text.
namespace quorvel::bib::formatter {
namespace {

namespace layout = ::quorvel::formatter;

// What the printer makes of the items as an `Ir::Fill` of verbatim texts (a word may end in an
// escaped space, which must stay) after `lead` (which sets the column the items start at),
// indented by `hang`.
std::string printed_fill(const std::vector<std::string_view>& items, std::string_view flat_end,
                         std::size_t lead, std::size_t hang, std::size_t width) {
  std::vector<Ir> list;
  const Ir separator = Ir::concat(Ir::text(std::string(flat_end)), Ir::line());
  for (const std::string_view item : items) {
    if (!list.empty()) list.push_back(separator);
    list.push_back(Ir::verbatim(item));
  }
  const Ir body = list.size() == 1 ? list.front() : Ir::list(Ir::Fill, std::move(list));
  const Ir document = Ir::concat(Ir::text(std::string(lead, '.')), Ir::indent_by(hang, body));
  return layout::printer::print(layout::printer::PrintOptions{width, 2}, document);
}

std::string joined_lines(const std::vector<std::string>& lines, std::size_t lead,
                         std::size_t hang) {
  std::string out(lead, '.');
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\n" + std::string(hang, ' ');
    out += lines[i];
  }
  return out;
}

TEST(BibFillLines, BreaksLikeThePrintersFill) {
  const char* pool[] = {"a",       "of",  "the",   "Ünïcödé", "{Very  Long}",         "$a b$",
                        "xx",      "and", "words", "A.",      "supercalifragilistic", "é",
                        "{\\TeX}", "\\%"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string_view> items(1 + random() % 25);
    for (auto& item : items)
      item = pool[pick(random)];
    const bool names = random() % 2 == 0;
    const std::size_t lead = random() % 30;
    const std::size_t width = 10 + random() % 70;
    const std::string flat = names ? " and " : " ";
    const std::string broken = names ? " and" : "";
    const auto lines = fill_lines(items, flat, broken, lead, lead, width);
    ASSERT_EQ(joined_lines(lines, lead, lead), printed_fill(items, broken, lead, lead, width))
        << "round " << round << ", width " << width << ", lead " << lead;
  }
}

} // namespace
} // namespace quorvel::bib::formatter
