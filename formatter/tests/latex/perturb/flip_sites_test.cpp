// Where white space may be flipped, the fingerprints that judge a variant, and the seeded
// choice of single flips.
#include "latex/perturb/fingerprint.hpp"
#include "latex/perturb/flip_sites.hpp"
#include "latex/perturb/lcg.hpp"
#include "latex/perturb/perturbations.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::formatter::perturb {
namespace {

// Each site as the text it covers and its direction, e.g. "' \n'>space".
std::vector<std::string> describe_sites(const std::string& text, bool dtx = false) {
  const parser::ParseOutput parsed = parse_plain(text, false, dtx);
  const tree::SyntaxNode root = parsed.syntax();
  const std::vector<ProtectedRange> ranges = protected_line_ranges(root);
  std::vector<std::string> out;
  for (const FlipSite& site : flip_sites(root, ranges)) {
    out.push_back("'" + text.substr(site.start, site.end - site.start) + "'" +
                  (site.to_newline ? ">nl" : ">space"));
  }
  return out;
}

TEST(FlipSites, OneLineBreakOrOneSpaceMakesASite) {
  const struct {
    std::string text;
    std::vector<std::string> sites;
  } cases[] = {
      // A line break with the blanks around it is one run and flips to one space.
      {"a \nb", {"' \n'>space"}},
      {"a \n  b", {"' \n  '>space"}},
      {"a\r\nb", {"'\r\n'>space"}},
      {"a b", {"' '>nl"}},
      // Two spaces, a tab or a blank line are no site.
      {"a  b", {}},
      {"a\tb", {}},
      {"a\n\nb", {}},
      {"a \n\n b", {}},
      // Runs at the very start or end of the text have no token on one side.
      {" a\n", {}},
      {"\na b \n", {"' '>nl"}},
      // Next to a comment or verbatim material the white space belongs to it.
      {"a % c\nb", {}},
      {"a \\verb|x| b", {}},
      {"\\begin{verbatim}\nx y\n\\end{verbatim} b", {"' '>nl"}},
      {"\\textbf{a b}\nc d", {"' '>nl", "'\n'>space", "' '>nl"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe_sites(c.text), c.sites) << c.text;
  }
}

TEST(FlipSites, MarginAndGuardLinesOfADocumentedSourceAreProtected) {
  // Line 1 holds a margin, line 3 a guard; only the run on the code line 2 is free.
  const std::string text = "% a b\n\\x y\n%<*pkg>\nz w\n";
  const parser::ParseOutput parsed = parse_plain(text, false, true);
  const std::vector<ProtectedRange> ranges = protected_line_ranges(parsed.syntax());
  std::vector<std::string> lines;
  for (const ProtectedRange& range : ranges)
    lines.push_back(text.substr(range.from, range.to - range.from));
  EXPECT_EQ(lines, (std::vector<std::string>{"% a b\n", "%<*pkg>\n"}));
  EXPECT_EQ(describe_sites(text, true), (std::vector<std::string>{"' '>nl", "' '>nl"}));
  // Without a final line break the marked last line reaches the end of the text.
  const std::string tail = "\\x y\n% c d";
  const std::vector<ProtectedRange> tail_ranges =
      protected_line_ranges(parse_plain(tail, false, true).syntax());
  ASSERT_EQ(tail_ranges.size(), 1u);
  EXPECT_EQ(tail_ranges[0], (ProtectedRange{5, static_cast<std::uint32_t>(tail.size())}));
  EXPECT_EQ(describe_sites(tail, true), (std::vector<std::string>{"' '>nl"}));
}

TEST(FlipSites, ApplyReplacesEachSiteWithOneCharacter) {
  const std::string text = "a \n b c d";
  const std::vector<FlipSite> sites{{1, 4, false}, {5, 6, true}, {7, 8, true}};
  EXPECT_EQ(apply_flips(text, sites), "a b\nc\nd");
  EXPECT_EQ(apply_flips(text, {}), text);
}

TEST(Fingerprint, ContentAndSkeletonIgnoreTriviaButNotStructure) {
  const auto content = [](std::string_view text) {
    return non_trivia_content(parse_plain(text, false, false).syntax());
  };
  const auto skeleton = [](std::string_view text) {
    return kind_skeleton(parse_plain(text, false, false).syntax());
  };
  EXPECT_EQ(content("a % c\n  \\b{x}\n"), "a\\b{x}");
  EXPECT_EQ(content(""), "");
  EXPECT_EQ(content("% only\n"), "");
  EXPECT_EQ(skeleton("a \\b{x} c"), skeleton("a\n\\b{x}\nc % d"));
  EXPECT_NE(skeleton("a {b} c"), skeleton("a b c"));
  // Equal content, other shapes: a blank line ends a paragraph.
  EXPECT_EQ(content("a\n\nb"), content("a b"));
  EXPECT_NE(skeleton("a\n\nb"), skeleton("a b"));
}

TEST(Lcg, IndexBelowNAndStateAdvancedFirst) {
  Lcg lcg{0};
  EXPECT_EQ(lcg.next_index(0), 0u);
  EXPECT_EQ(lcg.state, 1442695040888963407ULL);
  EXPECT_EQ(lcg.next_index(1), 0u);
  EXPECT_EQ(lcg.state, 1442695040888963407ULL * 6364136223846793005ULL + 1442695040888963407ULL);
  Lcg other{42};
  const std::uint64_t next = 42ULL * 6364136223846793005ULL + 1442695040888963407ULL;
  EXPECT_EQ(other.next_index(1000), (next >> 16) % 1000);
  EXPECT_EQ(fnv1a(""), 14695981039346656037ULL);
  EXPECT_EQ(fnv1a("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(ChosenSites, AllWhenFewElseASeededAscendingChoice) {
  EXPECT_EQ(chosen_sites("x", 3, 8), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(chosen_sites("x", 20, 0).empty());
  const std::vector<std::size_t> chosen = chosen_sites("some text", 20, 8);
  ASSERT_EQ(chosen.size(), 8u);
  for (std::size_t i = 1; i < chosen.size(); ++i)
    EXPECT_LT(chosen[i - 1], chosen[i]);
  EXPECT_LT(chosen.back(), 20u);
  EXPECT_EQ(chosen_sites("some text", 20, 8), chosen);
  EXPECT_NE(chosen_sites("some texu", 20, 8), chosen);
}

std::vector<std::string> names(const PerturbationSet& set) {
  std::vector<std::string> out;
  for (const Perturbation& p : set)
    out.push_back(p.name);
  return out;
}

TEST(Perturbations, AllAtOnceVariantsFirstThenSingleFlipsInTextOrder) {
  const std::string text = "a b\nc d\n";
  const PerturbationSet set = perturbations(text, false, false, 8);
  EXPECT_EQ(names(set), (std::vector<std::string>{"all-newlines-to-spaces",
                                                  "all-spaces-to-newlines", "flip@1-space-to-nl",
                                                  "flip@3-nl-to-space", "flip@5-space-to-nl"}));
  EXPECT_EQ(set[0].text, "a b c d\n");
  EXPECT_EQ(set[1].text, "a\nb\nc\nd\n");
  EXPECT_EQ(set[3].text, "a b c d\n");
}

TEST(Perturbations, ManySitesGiveTheLimitOfSingleFlipsTheSameEveryRun) {
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "w ";
  text += "w\n";
  const PerturbationSet set = perturbations(text, false, false, 8);
  ASSERT_EQ(set.size(), 9u); // all-spaces-to-newlines and eight single flips
  EXPECT_EQ(set[0].name, "all-spaces-to-newlines");
  EXPECT_EQ(names(perturbations(text, false, false, 8)), names(set));
}

TEST(Perturbations, NoneForATextThatDoesNotParseCleanly) {
  EXPECT_TRUE(perturbations("a b \\end{x} c\n", false, false, 8).empty());
}

TEST(Perturbations, AVariantThatChangesTheParseIsDropped) {
  // A line break after `\begin{lstlisting}` makes "[a]" part of the verbatim body instead of
  // the environment's options: the site exists, but both variants that flip it are dropped.
  const std::string text = "\\begin{lstlisting} [a]\nx\n\\end{lstlisting}\n";
  EXPECT_EQ(describe_sites(text), (std::vector<std::string>{"' '>nl"}));
  EXPECT_TRUE(perturbations(text, false, false, 8).empty());
}

} // namespace
} // namespace quorvel::formatter::perturb
