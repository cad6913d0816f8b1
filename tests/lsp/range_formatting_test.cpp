// The stretch that range formatting rewrites.
#include "document/parse_document.hpp"
#include "lsp/range_formatting.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

constexpr std::string_view kText = "\\documentclass{article}\n" // 0..24
                                   "\\begin{document}\n"        // 24..41
                                   "First here.\n"              // 41..53
                                   "\n"                         // 53..54
                                   "Second here.\n"             // 54..67
                                   "\\end{document}\n";

// The text of the cover of [start, end), or "none".
std::string cover_text(std::uint32_t start, std::uint32_t end) {
  const parser::ParseOutput output = document::parse_document(kText);
  const std::optional<tree::TextRange> cover = format_cover(output.syntax(), start, end);
  if (!cover) return "none";
  return std::string(kText.substr(cover->start(), cover->len()));
}

TEST(RangeFormatting, TheCoverHoldsTheTouchedNodes) {
  const std::string environment(kText.substr(24, kText.size() - 25));
  const struct {
    std::uint32_t start;
    std::uint32_t end;
    std::string expected;
  } cases[] = {
      {56, 58, "Second here."},
      {58, 58, "Second here."}, // an empty range inside a node
      {66, 66, "Second here."}, // an empty range at its end
      {43, 58, "\nFirst here.\n\nSecond here."}, // the first paragraph holds the line break
      {30, 58, environment}, // reaches into \begin{document}
      {58, 70, environment}, // reaches into \end{document}
      {2, 4, "\\documentclass{article}"},
      {2, 30, "\\documentclass{article}\n" + environment},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cover_text(c.start, c.end), c.expected) << c.start << ".." << c.end;
  }
}

TEST(RangeFormatting, NoNodeNoCover) {
  const parser::ParseOutput output = document::parse_document("\n\n");
  EXPECT_FALSE(format_cover(output.syntax(), 0, 1).has_value());
}

} // namespace
} // namespace quorvel::lsp
