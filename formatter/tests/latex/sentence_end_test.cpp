/*
 * Checks the decision whether a word ends a sentence, given the word after it and the rules of a
 * language. Brackets and quotes around the word are looked through, then abbreviations,
 * initialisms and ellipses can keep a period from counting. Some abbreviations are settled by the
 * next word instead. The rules come from profile_for and the user's entries from prose_options,
 * whose normalised form is what the matching relies on. The last tests cover the fallback to the
 * English profile and the agreement between prose_options_lsp and prose_options.
 */
#include "latex/language_profile.hpp"
#include "latex/prose_options.hpp"
#include "latex/sentence_end.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

// An unset `next` means that no word follows, which is why the failure message prints "nothing"
// for it.
struct Case {
  std::string_view word;
  std::optional<std::string_view> next;
  bool ends;
};

// As the line builder asks: terminal punctuation enabled, no user abbreviations.
void expect_cases(Lang lang, std::span<const Case> cases,
                  std::span<const std::string> user_abbreviations = {}) {
  for (const Case& c : cases) {
    // The two booleans are the flags that let terminal punctuation end a sentence. Either one is
    // enough, as TerminalPunctuationCountsOnlyWhenAFlagIsSet shows.
    EXPECT_EQ(ends_sentence(c.word, c.next, true, false, profile_for(lang), user_abbreviations),
              c.ends)
        << "word \"" << c.word << "\" before "
        << (c.next ? "\"" + std::string(*c.next) + "\"" : "nothing") << " (lang "
        << static_cast<int>(lang) << ")";
  }
}

TEST(SentenceEnd, PunctuationAndEnglishAbbreviations) {
  // The rows ending in true show that the case of the next word does not matter to the general
  // rule: "end." ends before "next" as well as before "Next". "3.14." and "v1.2." contain digits,
  // so they are no initialisms and their last period counts.
  const Case cases[] = {
      {"end.", "Next", true},
      {"end.", "next", true},
      {"end.", std::nullopt, true},
      {"why?", "no", true},
      {"stop!", std::nullopt, true},
      {"word,", "Next", false},
      {"word;", "Next", false},
      {"word", "Next", false},
      {"", "Next", false},
      // Profile abbreviations, in any capitalisation, and with brackets around them.
      {"e.g.", "The", false},
      {"E.G.", "The", false},
      {"Dr.", "Smith", false},
      {"DR.", "Smith", false},
      {"(etc.)", "The", false},
      {"i.e.,", "the", false},
      // Initialisms of letters; a number or bare periods are not one.
      {"U.S.A.", "The", false},
      {"x.y.z.", "Next", false},
      {"3.14.", "Next", true},
      {"..", "Next", true},
      {".", "Next", true},
      {"v1.2.", "Next", true},
  };
  expect_cases(Lang::English, cases);
}

TEST(SentenceEnd, ClosersAfterThePunctuationAreLookedThrough) {
  // In "end.)," the last character is a comma, which is not a closer, so stripping stops at once
  // and the period is not reached. In "(Dr.)" the brackets come off first and the abbreviation is
  // then found.
  const Case cases[] = {
      {"end.)", "Next", true},
      {"(end.)", "Next", true},
      {"end.'\"", "Next", true},
      {"really?)", "no", true},
      {"(Dr.)", "Smith", false},
      // A closer followed by a comma hides the period.
      {"end.),", "next", false},
      // Only closers: nothing to end.
      {")", "Next", false},
      {"\")]}", "Next", false},
  };
  expect_cases(Lang::English, cases);
}

TEST(SentenceEnd, EllipsisNeverEndsASentence) {
  // "wait.." stays open because it has letters and two periods, whereas ".." in the first test has
  // no letters and does end.
  const Case cases[] = {
      {"wait...", "The", false},
      {"wait...)", "The", false},
      {"wait\u2026", "The", false},
      {"(wait\u2026)", "The", false},
      {"...", "The", false},
      {"\u2026", "The", false},
      // Two periods are no ellipsis, but a word of letters with two periods is an initialism.
      {"wait..", "The", false},
  };
  expect_cases(Lang::English, cases);
}

TEST(SentenceEnd, AmbiguousAbbreviationsNeedACapitalisedStarter) {
  // The next word is compared without its brackets, quotes and comma, so "``However," counts as a
  // starter. "Army" is capitalised but no starter, so "U.S." falls through to the initialism rule
  // and stays open. "WE" shows that further capitals do no harm.
  const Case cases[] = {
      {"U.S.", "The", true},
      {"u.s.", "(The", true},
      {"U.S.", "``However,", true},
      {"U.S.", "They)", true},
      {"U.S.", "Army", false},
      {"U.S.", "the", false},
      {"U.S.", std::nullopt, false},
      {"U.K.", "We", true},
      {"U.K.", "WE", true},
      // A single period and not in the never-ending list: the general rule ends it anyway.
      {"Inc.", "the", true},
      {"INC.", "Army", true},
      {"inc.", std::nullopt, true},
      {"Co.", "The", true},
  };
  expect_cases(Lang::English, cases);
}

TEST(SentenceEnd, TimeAbbreviationsEndBeforeAnyCapital) {
  // Any capital will do here, so "Zebras" ends the sentence without being a listed starter. An
  // opening bracket is skipped first: "(Later" counts, while "(" alone leaves no letter to look
  // at. When the check fails, "p.m." is still an initialism and stays open.
  const Case cases[] = {
      {"p.m.", "Then", true},
      {"P.M.", "Zebras", true},
      {"a.m.", "(Later", true},
      {"p.m.", "then", false},
      {"p.m.", std::nullopt, false},
      // The capital must be ASCII.
      {"p.m.", "\u00c9mile", false},
      {"p.m.", "(", false},
  };
  expect_cases(Lang::English, cases);
}

TEST(SentenceEnd, EachLanguageHasItsOwnAbbreviations) {
  // Words with one period, such as "bzw." or "např.", stay open only where the language lists
  // them. "e.g." has two, so the initialism rule is enough to keep it open in German. "NÚM." and
  // "Éd." show that case is also ignored outside ASCII.
  const struct {
    Lang lang;
    std::string_view word;
    bool ends;
  } cases[] = {
      {Lang::English, "etc.", false}, {Lang::Spanish, "etc.", false},
      {Lang::French, "etc.", false},  {Lang::German, "etc.", true},
      {Lang::Czech, "etc.", true},    {Lang::Czech, "např.", false},
      {Lang::Czech, "Např.", false},  {Lang::English, "např.", true},
      {Lang::German, "bzw.", false},  {Lang::English, "bzw.", true},
      {Lang::Spanish, "NÚM.", false}, {Lang::Spanish, "p.ej.", false},
      {Lang::French, "Éd.", false},   {Lang::French, "réf.", false},
      {Lang::French, "Dr.", true},    {Lang::German, "e.g.", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ends_sentence(c.word, "Next", true, false, profile_for(c.lang), {}), c.ends)
        << c.word << " (lang " << static_cast<int>(c.lang) << ")";
  }
  // The English-only lists do not apply elsewhere: "u.s." is then a plain initialism.
  EXPECT_FALSE(ends_sentence("U.S.", "The", true, false, profile_for(Lang::French), {}));
  EXPECT_FALSE(ends_sentence("p.m.", "Then", true, false, profile_for(Lang::German), {}));
}

TEST(SentenceEnd, UserAbbreviationsMatchWithTheirPeriod) {
  const ProseOptions with_period = prose_options(std::string("en"), {{"default", {"Approx."}}});
  // Normalising does not add a period, so this entry stays "approx" and cannot match the word
  // "approx.", which is compared with its period.
  const ProseOptions without_period = prose_options(std::string("en"), {{"default", {"Approx"}}});
  const Lang lang = with_period.lang;
  EXPECT_FALSE(
      ends_sentence("approx.", "Next", true, false, profile_for(lang), with_period.abbreviations));
  // The word is stripped of brackets and lowercased before the lookup, so it meets the entry
  // stored as "approx.".
  EXPECT_FALSE(ends_sentence("(APPROX.)", "Next", true, false, profile_for(lang),
                             with_period.abbreviations));
  EXPECT_TRUE(ends_sentence("approx.", "Next", true, false, profile_for(lang),
                            without_period.abbreviations));
  // An entry that normalises to the empty string matches nothing.
  const std::vector<std::string> empty_entry{""};
  // The entry is passed directly, not through prose_options, so the matching itself has to cope
  // with an empty string.
  EXPECT_TRUE(ends_sentence("end.", "Next", true, false, profile_for(lang), empty_entry));
}

TEST(SentenceEnd, TerminalPunctuationCountsOnlyWhenAFlagIsSet) {
  const LanguageProfile& english = profile_for(Lang::English);
  for (const std::string_view word : {"end.", "why?", "stop!"}) {
    // With both flags off the punctuation is ignored, whichever of the three marks it is.
    EXPECT_FALSE(ends_sentence(word, "Next", false, false, english, {})) << word;
    EXPECT_TRUE(ends_sentence(word, "Next", false, true, english, {})) << word;
    EXPECT_TRUE(ends_sentence(word, "Next", true, true, english, {})) << word;
  }
  // The abbreviations that look at the next word do not depend on the flags.
  EXPECT_TRUE(ends_sentence("p.m.", "Then", false, false, english, {}));
  EXPECT_TRUE(ends_sentence("U.S.", "The", false, false, english, {}));
  // "Army" is no starter, so only the general rule could end the sentence, and the flags switch it
  // off. With a flag set, "INC." before "Army" does end it, as tested above.
  EXPECT_FALSE(ends_sentence("Inc.", "Army", false, false, english, {}));
}

TEST(LanguageProfile, UnknownLanguagesUseTheEnglishProfile) {
  // Addresses are compared, not contents: values outside the five languages must yield the very
  // same profile object as English.
  EXPECT_EQ(&profile_for(static_cast<Lang>(5)), &profile_for(Lang::English));
  EXPECT_EQ(&profile_for(static_cast<Lang>(255)), &profile_for(Lang::English));
  EXPECT_NE(&profile_for(Lang::French), &profile_for(Lang::English));
  // Empty lists mean that the rules looking at the next word cannot apply in these languages. This
  // is why "U.S." before "The" stays open in French.
  for (const Lang lang : {Lang::Czech, Lang::German, Lang::Spanish, Lang::French}) {
    const LanguageProfile& profile = profile_for(lang);
    EXPECT_FALSE(profile.abbreviations.empty());
    EXPECT_TRUE(profile.ambiguous_abbreviations.empty());
    EXPECT_TRUE(profile.time_abbreviations.empty());
    EXPECT_TRUE(profile.sentence_starters.empty());
  }
}

TEST(ProseOptionsLsp, AgreesWithTheCommandLineAndKeepsUnknownLanguagesEntries) {
  const AbbreviationTable table{
      {"default", {"[Approx.]"}},
      {"pt", {"Sr.", "Sra.,"}},
      {"fr", {"Mme."}},
  };
  // The tags cover no language, one without a profile, one with both a profile and entries, and
  // "DE", which has a profile but no row in this table and so gets only the default entries.
  for (const std::optional<std::string>& lang :
       {std::optional<std::string>{}, std::optional<std::string>{"PT-br"},
        std::optional<std::string>{"fr_CA"}, std::optional<std::string>{"DE"}}) {
    EXPECT_EQ(prose_options_lsp(lang, table), prose_options(lang, table))
        << lang.value_or("(none)");
  }

  // "pt" has no profile of its own: English rules, with the user's Portuguese entries.
  const ProseOptions portuguese = prose_options_lsp(std::string("pt"), table);
  EXPECT_EQ(portuguese.lang, Lang::English);
  EXPECT_EQ(portuguese.abbreviations, (std::vector<std::string>{"approx.", "sr.", "sra."}));
  const LanguageProfile& profile = profile_for(portuguese.lang);
  // "Sr." is held open by the user's entry and "Dr." by the English profile. "Mme." stands only in
  // the "fr" row, which "pt" does not pull in, so it ends the sentence.
  EXPECT_FALSE(ends_sentence("Sr.", "Silva", true, false, profile, portuguese.abbreviations));
  EXPECT_FALSE(ends_sentence("Dr.", "Silva", true, false, profile, portuguese.abbreviations));
  EXPECT_TRUE(ends_sentence("Mme.", "Silva", true, false, profile, portuguese.abbreviations));
}

} // namespace
} // namespace quorvel::formatter::core
