/*
 * Checks that the letters after the last colon of an expl3 name decide its argument shapes, and
 * that a trailing run of `T` and `F` is measured from those same letters.
 */
#include "semantic/expl3.hpp"

#include <gtest/gtest.h>

namespace quorvel::semantic::expl3 {
namespace {

using S = ArgShape;

TEST(SignatureArgs, Cases) {
  struct Case {
    const char* name;
    // An empty vector and `nullopt` are different answers: `foo:` has a signature with no
    // arguments, while `foo` has no colon and so no signature. One unusable letter, as in `foo:w`,
    // rejects the whole name.
    std::optional<std::vector<ArgShape>> shapes;
  };
  const Case cases[] = {
      {"foo", std::nullopt},
      {"foo:w", std::nullopt},
      {"foo:", std::vector<ArgShape>{}},
      {"foo:TF", std::vector<ArgShape>{S::Branch, S::Branch}},
      {"foo:nTn", std::nullopt}, // T only counts in the trailing run
      {"foo:Nnp", std::vector<ArgShape>{S::SingleToken, S::Braced, S::ParameterText}},
      {"a:b:Nn", std::vector<ArgShape>{S::SingleToken, S::Braced}}, // the last colon counts
      {"cs_new:Npn", std::vector<ArgShape>{S::SingleToken, S::ParameterText, S::Braced}},
      {"tl_if_empty:nTF", std::vector<ArgShape>{S::Braced, S::Branch, S::Branch}},
      {"x:VcefovxF", std::vector<ArgShape>{S::SingleToken, S::Braced, S::Braced, S::Braced,
                                           S::Braced, S::Braced, S::Braced, S::Branch}},
      {"foo:D", std::nullopt},
      {"foo:nn ", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(signature_args(c.name), c.shapes) << c.name;
}

TEST(BranchSuffixLen, Cases) {
  EXPECT_EQ(branch_suffix_len("foo:nnTF"), 2u);
  EXPECT_EQ(branch_suffix_len("foo:TF"), 2u);
  EXPECT_EQ(branch_suffix_len("foo:nT"), 1u);
  // A signature that does not end in `T` or `F` gives `nullopt`, not a length of 0.
  EXPECT_EQ(branch_suffix_len("foo:nn"), std::nullopt);
  EXPECT_EQ(branch_suffix_len("foo:"), std::nullopt);
  EXPECT_EQ(branch_suffix_len("fooTF"), std::nullopt);
  EXPECT_EQ(branch_suffix_len("T:F:TF"), 2u); // only the letters after the last colon
}

} // namespace
} // namespace quorvel::semantic::expl3
