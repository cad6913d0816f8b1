/*
 * Checks how a language tag and a table of user abbreviations become the options for prose. The
 * tag is reduced to its primary subtag to choose a language, while each entry is stripped and
 * lowercased. prose_options combines both steps and lists the default entries first, then the
 * language's own, then the extra ones.
 */
#include "latex/prose_options.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

TEST(ProseOptions, LanguageComesFromThePrimarySubtag) {
  // Both "-" and "_" end the primary subtag, which must match as a whole: "deu" is not "de", and
  // "-de" has an empty one.
  const struct {
    std::optional<std::string_view> tag;
    Lang lang;
  } cases[] = {
      {std::nullopt, Lang::English}, {"cs", Lang::Czech},    {"de", Lang::German},
      {"de-at", Lang::German},       {"es", Lang::Spanish},  {"fr_ca", Lang::French},
      {"en", Lang::English},         {"pt", Lang::English},  {"deu", Lang::English},
      {"", Lang::English},           {"-de", Lang::English},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lang_from_tag(c.tag), c.lang) << (c.tag ? *c.tag : "(none)");
  }
}

TEST(ProseOptions, NormalisingStripsClosersThenOpenersThenSeparators) {
  // Each step runs once, in that order. In "(U.S.)," the comma shields the closing bracket from
  // the first step, so removing "(" and then "," leaves "u.s.)". Lowercasing can lengthen an
  // entry: "İ" becomes "i" plus a combining dot.
  const struct {
    std::string_view entry;
    std::string_view normalized;
  } cases[] = {
      {"Dr.", "dr."},       {"[etc.]", "etc."}, {"e.g.,", "e.g."},
      {"(U.S.),", "u.s.)"}, {")))", ""},        {",;:", ""},
      {"\"Fig.\"", "fig."}, {"`a.'", "a."},     {"ÉD.", "éd."},
      {"İ.", "i\u0307."},   {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_abbreviation(c.entry), c.normalized) << c.entry;
  }
}

TEST(ProseOptions, DefaultEntriesComeBeforeTheLanguagesOwn) {
  const AbbreviationTable table{
      {"default", {"Approx.", "ca."}},
      {"de", {"Abb.", "z.B."}},
      {"pt", {"Sr."}},
  };
  const ProseOptions german = prose_options(std::string("DE-AT"), table);
  EXPECT_EQ(german.lang, Lang::German);
  EXPECT_EQ(german.abbreviations, (std::vector<std::string>{"approx.", "ca.", "abb.", "z.b."}));

  // An unknown language is English, but its own entries are still used.
  const ProseOptions portuguese = prose_options(std::string("pt_BR"), table);
  EXPECT_EQ(portuguese.lang, Lang::English);
  EXPECT_EQ(portuguese.abbreviations, (std::vector<std::string>{"approx.", "ca.", "sr."}));

  const ProseOptions unset = prose_options(std::nullopt, table);
  EXPECT_EQ(unset.lang, Lang::English);
  EXPECT_EQ(unset.abbreviations, (std::vector<std::string>{"approx.", "ca."}));

  // Extra entries are normalised like those of the table, so the comma goes.
  const std::vector<std::string> extra{"Vol.,"};
  EXPECT_EQ(prose_options(std::string("fr"), {}, extra).abbreviations,
            std::vector<std::string>{"vol."});
}

} // namespace
} // namespace quorvel::formatter::core
