// missing-required-field and unknown-field.
#include "bib_lint_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter {
namespace {

using testing::lint_described;
using Strings = std::vector<std::string>;

TEST(BibMissingRequiredField, Cases) {
  const struct {
    std::string text;
    Strings expected;
  } cases[] = {
      // Aliases count (`journal` for `journaltitle`), and `year` satisfies date-or-year.
      {"@article{k, author = {A}, title = {T}, journal = {J}, year = 2020}", {}},
      {"@article{k, title = {T}}",
       {"missing-required-field `k`: entry `article` is missing required field `author`",
        "missing-required-field `k`: entry `article` is missing required field `journaltitle`",
        "missing-required-field `k`: entry `article` is missing a required field (`date` or "
        "`year`)"}},
      {"@ARTICLE{k, author = {A}, title = {T}, date = 2020}",
       {"missing-required-field `k`: entry `ARTICLE` is missing required field `journaltitle`"}},
      {"@online{k, title = {T}, year = 2020}",
       {"missing-required-field `k`: entry `online` is missing a required field (`url` or `doi` "
        "or `eprint`)"}},
      {"@misc{title = {T}, year = 2020}", {}}, // checked below: the range is the whole entry
      {"@foo{k, bar = 1}", {}},
      // `institution` satisfies the `school` requirement of a thesis, through the alias.
      {"@phdthesis{k, author = {A}, title = {T}, institution = {I}, year = 2001}", {}},
      // An empty field still counts as present.
      {"@misc{k, title = {}, year = 2001}", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lint_described(c.text, "missing-required-field"), c.expected) << c.text;
  }
}

TEST(BibMissingRequiredField, EntryWithoutKeyIsMarkedWhole) {
  const std::string text = "@misc{title = {T}}";
  EXPECT_EQ(lint_described(text, "missing-required-field"),
            Strings{"missing-required-field `@misc{title = {T}}`: entry `misc` is missing a "
                    "required field (`date` or `year`)"});
}

TEST(BibUnknownField, Cases) {
  const struct {
    std::string text;
    Strings expected;
  } cases[] = {
      {"@book{k, author = {A}, title = {T}, Pubisher = {P}, year = 1}",
       {"unknown-field `Pubisher`: unknown field `Pubisher` on `book` entry"}},
      // Fields of the global table are known on every type.
      {"@book{k, author = {A}, title = {T}, doi = {x}, eprint = {y}, year = 1}", {}},
      {"@Book{k, TITLE = {T}, frobnicate = 1}",
       {"unknown-field `frobnicate`: unknown field `frobnicate` on `Book` entry"}},
      {"@foo{k, bar = 1}", {}},
      {"@string{zzz = {x}}", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lint_described(c.text, "unknown-field"), c.expected) << c.text;
  }
}

} // namespace
} // namespace quorvel::bib::linter
