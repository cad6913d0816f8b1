/*
 * Checks an index built once over a source text against functions that read the text directly.
 * Small random texts compare it with a search of every subrange, and longer ones compare its names
 * and brace pairs with a reading written out in the test. Offsets given to the index include the
 * base passed to its constructor, while offsets into the string do not.
 */
#include "semantic/define/source_index.hpp"
#include "semantic/define/xparse_spec.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quorvel::semantic::define {
namespace {

TEST(TextChangesCatcodes, Forms) {
  // The number is read whole: 12 changes codes, but 120 and 121 are not a 12 with something after
  // it. A letter, colon, @ or underscore right after \catcode makes it another name.
  const std::pair<const char*, bool> cases[] = {
      {"\\@makeother\\%", true},
      {"x\\@sanitize", true},
      {"\\dospecials", true},
      {"\\catcode`\\%=12", true},
      {"\\catcode`\\% = 12\\relax", true},
      {"\\catcode`\\%=\t\n12 ", true},
      {"\\catcode`\\%=\xc2\xa0"
       "12",
       true}, // no-break space is white space
      {"\\catcode`\\%=14", false},
      {"\\catcode`\\%=120", false},
      {"\\catcode`\\%=121", false},
      {"\\catcode`\\%=13 \\catcode`\\&=12", true},
      {"\\catcodetable=12", false},
      {"\\catcode:=12", false},
      {"\\catcode@=12", false},
      {"\\catcode_=12", false},
      {"\\catcode 1=12", true},
      {"\\catcode", false},
      {"\\catcode=", false},
      {"\\catcode=1", false},
      {"\\catcode`\\^^M=\\active", false},
      // The "=" must come within 64 characters.
      {"\\catcode`\\x                                                             =12", false},
      {"\\catcode`\\x                                                          =12", true},
      {"\\@makeothe", false},
  };
  for (const auto& [text, changes] : cases) {
    EXPECT_EQ(text_changes_catcodes(text), changes) << text;
  }
}

// The index answers for every range what a search of that range's text answers, and a text
// that may not change category codes has no range that does.
TEST(SourceIndex, AgreesWithSearchingEachRange) {
  // Some pieces form a trigger only when they meet, as \@make and other do, and a 1 after 12 turns
  // a match into 121.
  const char* pieces[] = {
      "\\catcode",   "`\\%",    "=",        "12",           "1",    "2",     " ",    "x",
      "\\@sanitize", "\\@make", "other",    "\\",           "{",    "}",     "3",    "\\foo",
      "\\@sect",     "ion",     "\\secdef", "\\dospecials", "\\do", "\\sec", "\\@ss"};
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i)
      text += pieces[rng() % std::size(pieces)];
    const std::uint32_t base = rng() % 3;
    const SourceIndex index(text, base);
    // Ranges are half-open, include the empty ones and may cut a number short. In \catcode`\%=121
    // the whole text gives false, but the range that stops after 12 gives true.
    for (std::uint32_t s = 0; s <= text.size(); ++s) {
      for (std::uint32_t e = s; e <= text.size(); ++e) {
        const std::string_view slice = std::string_view(text).substr(s, e - s);
        ASSERT_EQ(index.changes_catcodes({base + s, base + e}), text_changes_catcodes(slice))
            << '"' << text << "\" [" << s << ", " << e << ")";
        ASSERT_EQ(index.references_sectioning_helper({base + s, base + e}),
                  text_references_sectioning_helper(slice))
            << '"' << text << "\" [" << s << ", " << e << ")";
        // Only a false answer here is a promise; a true one says nothing about any range.
        if (!text_may_change_catcodes(text)) {
          ASSERT_FALSE(text_changes_catcodes(slice));
        }
      }
    }
  }
}

TEST(SourceIndex, ReferencesAndBraces) {
  // With base 10 the braces lie at 15, 20 and 23. The second of two backslashes still starts the
  // name b, and the digit ends @x.
  const SourceIndex index("\\a\\\\b{\\@x1}\\ {", 10);
  std::vector<std::string> names;
  for (const auto& r : index.references())
    names.emplace_back(index.reference_name(r));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "@x"}));
  EXPECT_EQ(index.closing_brace(15), 20u);
  EXPECT_EQ(index.closing_brace(23), std::nullopt); // never closed
  EXPECT_EQ(index.closing_brace(16), std::nullopt); // no brace there
  EXPECT_FALSE(index.references_sectioning_helper({10, 24}));
  EXPECT_TRUE(SourceIndex("x\\@sect y", 0).references_sectioning_helper({1, 7}));
  EXPECT_FALSE(SourceIndex("x\\@sect y", 0).references_sectioning_helper({1, 6}));
  EXPECT_FALSE(SourceIndex("x\\@sectx", 0).references_sectioning_helper({0, 9}));
}

// Names and brace pairs of a text agree with a reading one byte at a time.
void expect_references_and_braces_as_read(const std::string& text) {
  {
    const SourceIndex index(text, 5);
    std::vector<std::string> expected_names;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\') continue;
      std::size_t end = i + 1;
      while (end < text.size() &&
             (std::isalpha(static_cast<unsigned char>(text[end])) != 0 || text[end] == '@'))
        ++end;
      // A backslash with no letter or @ after it yields no name.
      if (end > i + 1) expected_names.push_back(text.substr(i + 1, end - i - 1));
    }
    for (const auto& r : index.references())
      names.emplace_back(index.reference_name(r));
    ASSERT_EQ(names, expected_names) << text.substr(0, 400);
    // open holds positions in pairs, not offsets, so a closing brace completes the innermost pair
    // still waiting. For {a{b} the pair at 2 gets 5 + 4 = 9 and the pair at 0 keeps nullopt.
    std::vector<std::size_t> open;
    std::vector<std::pair<std::size_t, std::optional<std::uint32_t>>> pairs;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '{') {
        open.push_back(pairs.size());
        pairs.emplace_back(i, std::nullopt);
      } else if (text[i] == '}' && !open.empty()) {
        pairs[open.back()].second = static_cast<std::uint32_t>(5 + i);
        open.pop_back();
      }
    }
    for (const auto& [at, close] : pairs) {
      ASSERT_EQ(index.closing_brace(static_cast<std::uint32_t>(5 + at)), close)
          << text.substr(0, 400);
    }
  }
}

const char* const kDensePieces[] = {"\\",  "{",    "}",  "a",  "@b", "\\cd",
                                    "x y", "\\\\", "{}", "  ", "\\@"};

// Pieces are joined without separators, so neighbours can merge: a lone backslash followed by the
// piece a becomes a reference named a.
std::string dense_text(std::mt19937& rng, int pieces) {
  std::string text;
  for (int i = 0; i < pieces; ++i)
    text += kDensePieces[rng() % std::size(kDensePieces)];
  return text;
}

// Long texts, dense with backslashes and braces (several in one run of sixteen bytes, at every
// position within it).
TEST(SourceIndex, ReferencesAndBracesOfLongTexts) {
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    expect_references_and_braces_as_read(dense_text(rng, 1 + static_cast<int>(rng() % 200)));
  }
}

// A text of megabytes, whose lists get their room at once: nothing but braces and references,
// each as short as it can be, so as many of them as such a text holds.
TEST(SourceIndex, ReferencesAndBracesOfALargeText) {
  std::string text;
  // Every three rounds add \a{}}, five bytes, so the 1.8 million repeats make 9,000,000 bytes,
  // above the 8,388,608 asserted below.
  for (int i = 0; i < 5'400'000; ++i)
    text += (i % 3 == 0) ? "\\a{" : "}";
  ASSERT_GT(text.size(), std::size_t{8} << 20);
  expect_references_and_braces_as_read(text);
}

TEST(XparseSpec, IndexedBracesAgreeWithCounting) {
  const char* specs[] = {"O{a{b}c} m", ">{\\P{x}} m o", "O{unclosed m", "E{a}{b} m", "D(){ {} } m"};
  for (const char* spec : specs) {
    // The spec starts at byte 2 of the indexed text; the 2 passed below lets its positions be
    // turned into offsets the index knows.
    const std::string text = std::string("xx") + spec;
    const SourceIndex index(text, 0);
    EXPECT_EQ(parse_xparse_spec(std::string_view(text).substr(2), 2, index),
              parse_xparse_spec(spec))
        << spec;
  }
  // pos carries over between the calls, so their order matters. At the end of the text the token
  // is empty.
  std::size_t pos = 0;
  EXPECT_EQ(next_spec_token("  \\foo\\%a", pos), "\\foo");
  EXPECT_EQ(next_spec_token("  \\foo\\%a", pos), "\\%");
  EXPECT_EQ(next_spec_token("  \\foo\\%a", pos), "a");
  EXPECT_EQ(next_spec_token("  \\foo\\%a", pos), "");
}

} // namespace
} // namespace quorvel::semantic::define
