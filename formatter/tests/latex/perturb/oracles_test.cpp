// The fixed-point and strict oracles, driven by stand-in formatting functions whose faults are
// known.
#include "latex/perturb/oracles.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::formatter::perturb {
namespace {

using Result = tl::expected<std::string, std::string>;

// Collapses every run of blanks to one space and ends the text with one line break: a layout
// that no flip can change.
Result collapse(std::string_view text) {
  // On "a b\nc d\n" this builds "a b c d" and then adds the line break, and every variant of that
  // text gives the same result. Empty or all-blank input gives just "\n".
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      // A blank becomes pending only once something has been written, so leading blanks vanish.
      // One still pending when the text ends is dropped, because only a following character writes
      // it out.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out + "\n";
}

// Returns each variant as written, so a flipped blank survives into the output. That is stable for
// the fixed-point oracle but a divergence for the strict one.
Result identity(std::string_view text) {
  return std::string(text);
}

// Three inner blanks can flip: a space, a line break and a space. With the two all-at-once
// variants that makes the five that the strict tests count.
const std::string kText = "a b\nc d\n";

TEST(FixedPoint, AStableLayoutPasses) {
  EXPECT_EQ(check_fixed_point(kText, false, false, 8, collapse), FixedPointOutcome(Passed{}));
  // Keeping every authored break is a fixed point too.
  EXPECT_EQ(check_fixed_point(kText, false, false, 8, identity), FixedPointOutcome(Passed{}));
}

TEST(FixedPoint, TheFirstFailingVariantIsReportedWithItsMessage) {
  // Each function here must accept kText itself, or the outcome would be a BaseFormatError. The
  // fault then shows on the first variant, "a b c d\n", which is why the loop expects the same
  // name and input for every case.
  const struct {
    FormatFunction format;
    std::string message;
    std::string left;
    std::string right;
  } cases[] = {
      {[](std::string_view t) -> Result {
         // kText holds "a b\nc", so it does not match and formats. Only a variant with the line
         // break turned into a space contains "a b c" and fails.
         if (t.find("a b c") != std::string_view::npos) return tl::unexpected(std::string("boom"));
         return std::string(t);
       },
       "perturbed input failed to format: boom", "", ""},
      {[](std::string_view t) -> Result { return std::string(t) + "z"; },
       "format changed non-trivia content", "a b c d\nz", ""},
      {[](std::string_view t) -> Result { return std::string(t) + "}"; },
       "format changed non-trivia content", "a b c d\n}", ""},
      {[](std::string_view t) -> Result {
         // This test has to come before the next one. The first pass turns "a b c d\n" into "a b c
         // d\n\n"; the second pass receives that text, which also contains "a b c", and must fail
         // here instead of growing by another line break.
         if (t.ends_with("\n\n")) return tl::unexpected(std::string("second"));
         if (t.find("a b c") != std::string_view::npos) return std::string(t) + "\n";
         return std::string(t);
       },
       "formatted output failed to re-format: second", "a b c d\n\n", ""},
      {[](std::string_view t) -> Result {
         std::string out(t);
         // Each pass widens the first gap by one space, so the second output differs from the
         // first: "a  b c d\n" on the left, "a   b c d\n" on the right.
         if (const std::size_t at = out.find(' '); at != std::string::npos) out.insert(at, " ");
         return out;
       },
       "did not reach a fixed point", "a  b c d\n", "a   b c d\n"},
  };
  for (const auto& c : cases) {
    const FixedPointOutcome outcome = check_fixed_point(kText, false, false, 8, c.format);
    const auto* divergence = std::get_if<Divergence>(&outcome);
    // get_if gives null when the outcome holds another alternative, so the test must stop here
    // before the pointer is used.
    ASSERT_NE(divergence, nullptr) << c.message;
    EXPECT_EQ(divergence->name, "all-newlines-to-spaces");
    EXPECT_EQ(divergence->input, "a b c d\n");
    EXPECT_EQ(divergence->message, c.message);
    EXPECT_EQ(divergence->left, c.left) << c.message;
    EXPECT_EQ(divergence->right, c.right) << c.message;
  }
}

TEST(FixedPoint, OutputThatDoesNotParseCleanlyIsCaught) {
  // Doubling an inner line break keeps every token but ends the paragraph inside `\(...\)`.
  const FormatFunction doubling = [](std::string_view t) -> Result {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      out += t[i];
      // The final line break is not doubled. The original "\(a b\)\n" has no other, so it comes
      // back unchanged, and the fault first shows once the space has become a line break.
      if (t[i] == '\n' && i + 1 < t.size()) out += '\n';
    }
    return out;
  };
  const FixedPointOutcome outcome = check_fixed_point("\\(a b\\)\n", false, false, 8, doubling);
  const auto* divergence = std::get_if<Divergence>(&outcome);
  ASSERT_NE(divergence, nullptr);
  EXPECT_EQ(divergence->name, "all-spaces-to-newlines");
  EXPECT_EQ(divergence->message, "formatted output does not parse without diagnostics");
  EXPECT_EQ(divergence->left, "\\(a\n\nb\\)\n");
}

TEST(FixedPoint, TheTextItselfMustFormat) {
  const FormatFunction failing = [](std::string_view) -> Result {
    return tl::unexpected(std::string("unsupported"));
  };
  EXPECT_EQ(check_fixed_point(kText, false, false, 8, failing),
            FixedPointOutcome(BaseFormatError{"unsupported"}));
  // Only the position of the alternative is compared here; the message is covered by the
  // fixed-point check above.
  EXPECT_EQ(check_strict(kText, false, false, 8, failing).index(), 1u);
  // A text with parse errors has no variants: only the text itself is formatted.
  EXPECT_EQ(check_fixed_point("\\end{x}\n", false, false, 8, identity),
            FixedPointOutcome(Passed{}));
}

TEST(Strict, EveryDivergingVariantIsCollectedAndASingleFlipReported) {
  const StrictOutcome outcome = check_strict(kText, false, false, 8, identity);
  const auto& report = std::get<StrictReport>(outcome);
  EXPECT_EQ(report.checked, 5u);
  // identity hands back all five variants unchanged, and each differs from the baseline, which is
  // kText itself.
  ASSERT_EQ(report.divergences.size(), 5u);
  EXPECT_EQ(report.divergences[0].name, "all-newlines-to-spaces");
  EXPECT_EQ(report.divergences[0].baseline, kText);
  EXPECT_EQ(report.divergences[0].output, "a b c d\n");
  // The result points into the vector passed in, so the report must outlive it. Two all-at-once
  // variants come first in the list, yet the flip of the space at index 1 is chosen.
  const StrictDivergence* shown = reported_divergence(report.divergences);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name, "flip@1-space-to-nl");

  const StrictOutcome stable = check_strict(kText, false, false, 8, collapse);
  EXPECT_TRUE(std::get<StrictReport>(stable).divergences.empty());
  EXPECT_EQ(std::get<StrictReport>(stable).checked, 5u);
}

TEST(Strict, AVariantThatFailsToFormatDivergesWithItsError) {
  const FormatFunction format = [](std::string_view t) -> Result {
    // This is kText with both spaces turned into line breaks, so exactly one variant fails. The
    // other four collapse to the baseline "a b c d\n" and do not diverge.
    if (t == "a\nb\nc\nd\n") return tl::unexpected(std::string("too tall"));
    return collapse(t);
  };
  const StrictOutcome outcome = check_strict(kText, false, false, 8, format);
  const auto& report = std::get<StrictReport>(outcome);
  ASSERT_EQ(report.divergences.size(), 1u);
  EXPECT_EQ(report.divergences[0].name, "all-spaces-to-newlines");
  EXPECT_EQ(report.divergences[0].output, "<format error: too tall>");
}

TEST(ReportedDivergence, PrefersTheFirstSingleFlip) {
  const std::vector<StrictDivergence> all_at_once{{"all-newlines-to-spaces", "", "", ""},
                                                  {"all-spaces-to-newlines", "", "", ""}};
  EXPECT_EQ(reported_divergence(all_at_once), &all_at_once[0]);
  EXPECT_EQ(reported_divergence({}), nullptr);
  // A bare "flip" has no "@" and does not count as a single flip, so the third entry wins over the
  // two before it. Without any single flip the first entry is returned, as above.
  const std::vector<StrictDivergence> mixed{{"all-spaces-to-newlines", "", "", ""},
                                            {"flip", "", "", ""},
                                            {"flip@9-nl-to-space", "", "", ""}};
  EXPECT_EQ(reported_divergence(mixed), &mixed[2]);
}

} // namespace
} // namespace quorvel::formatter::perturb
