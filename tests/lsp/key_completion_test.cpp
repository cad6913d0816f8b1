/*
 * Checks the completion items offered for citation keys and for glossary keys. The citation tests
 * parse BibTeX text into models, pass pointers to them together with the path of the citing
 * document, and inspect the label, sort text, filter text and resolve data of the items. The
 * glossary test passes one key list per document and a typed prefix instead.
 */
#include "bib/parse.hpp"
#include "lsp/completion_resolve_data.hpp"
#include "lsp/key_completion.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

bib::semantic::Model model_of(std::string_view text) {
  return bib::semantic::Model::build(bib::parse(text).syntax());
}

TEST(CitationCompletion, EveryVisibleKeyOnceSortedWithFilterText) {
  const bib::semantic::Model first =
      model_of("@book{zeta, title = {Zeta Functions}, author = {Riemann, B. and Euler, L.}}\n"
               "@misc{Alpha, editor = {Ed Itor}}\n"
               "@misc{beta}\n");
  // ALPHA differs from Alpha of the first model only in case, so the two count as one key and the
  // spelling met first is kept.
  const bib::semantic::Model second = model_of("@article{ALPHA, title = {Other}}\n"
                                               "@article{gamma, title = {Gamma}}\n");
  const std::vector<CompletionItem> items =
      citation_completion_items({&first, &second}, "/p/doc.tex");
  std::vector<std::string> labels;
  for (const CompletionItem& item : items)
    labels.push_back(item.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Alpha", "beta", "gamma", "zeta"}));

  // Key, title and names are joined by spaces and an absent field leaves no gap. The title of the
  // dropped ALPHA is not merged in.
  EXPECT_EQ(items[0].filter_text, "Alpha Ed Itor");
  EXPECT_EQ(items[0].sort_text, "alpha");
  EXPECT_EQ(items[1].filter_text, "beta");
  EXPECT_EQ(items[2].filter_text, "gamma Gamma");
  EXPECT_EQ(items[3].filter_text, "zeta Zeta Functions Riemann, B. and Euler, L.");
  for (const CompletionItem& item : items) {
    EXPECT_EQ(item.kind, item_kind::kReference);
    ASSERT_TRUE(item.data);
    EXPECT_EQ(CompletionResolveData::deserialize(*item.data),
              (CompletionResolveData{CompletionResolveData::Citation{"/p/doc.tex", item.label}}));
  }
}

TEST(CitationCompletion, LongFilterTextIsCutAtACharacterBoundary) {
  std::string title(126, 'x');
  title += "\xC3\xA9\xC3\xA9"; // "éé" across byte 128
  const bib::semantic::Model model = model_of("@misc{k, title = {" + title + "}}");
  const std::vector<CompletionItem> items = citation_completion_items({&model}, "/d.tex");
  // Each "é" takes two bytes, so a cut one byte after the last "x" would split a character.
  ASSERT_EQ(items.size(), 1u);
  // "k" and a space, then 126 bytes reach 128 before the first "é" ends.
  EXPECT_EQ(items[0].filter_text, "k " + std::string(126, 'x'));
}

TEST(CitationCompletion, PathThatIsNotUtf8LeavesTheDataOut) {
  const bib::semantic::Model model = model_of("@misc{k}");
  // The byte 0xFF occurs in no valid UTF-8 text, so this path cannot go into the resolve data, but
  // the key is still offered.
  const std::vector<CompletionItem> items = citation_completion_items({&model}, "/\xFF.tex");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].data);
}

TEST(GlossaryCompletion, KeysOfAllDocumentsByPrefix) {
  const std::vector<tree::CompactString> one = {"gpu", "cpu", "gpl"};
  const std::vector<tree::CompactString> two = {"gpu", "api"};
  // "gpu" is in both lists and comes back once, after "gpl" although it was listed first.
  const std::vector<CompletionItem> items = glossary_completion_items({&one, &two}, "gp");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (item_of("gpl", item_kind::kReference)));
  EXPECT_EQ(items[1], (item_of("gpu", item_kind::kReference)));
}

} // namespace
} // namespace quorvel::lsp
