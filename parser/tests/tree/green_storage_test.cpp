// Large builds keep their elements in shared slabs (the largest carve them out of huge-page
// blocks) and count the references to interned tokens in the cache until the build ends.
// Whatever part of such a tree is kept, by another tree or by a plain reference, must stay
// intact after the rest is dropped; and nothing may outlive its last reference (the sanitizer
// builds check both).
#include "tree/green_builder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::tree {
namespace {

constexpr RawKind kRoot = 100, kNode = 101, kWord = 1, kSpace = 2;

// Enough tokens for slabs: lines of repeated short words, a long word and a unique word each.
GreenNodeRef big_tree(int lines) {
  GreenBuilder b(static_cast<std::size_t>(lines) * 6);
  b.start_node(kRoot);
  for (int i = 0; i < lines; ++i) {
    b.start_node(kNode);
    b.token(kWord, "x");
    b.token(kSpace, " ");
    b.token(kWord, std::string(40, 'l')); // too long to be interned
    b.token(kWord, "w" + std::to_string(i));
    b.start_node(kNode);
    b.token(kWord, "x");
    b.finish_node();
    b.finish_node();
  }
  b.finish_node();
  return b.finish();
}

// Checked for a build in slabs and for one large enough to carve its slabs out of blocks.
TEST(GreenStorage, KeptPartsOutliveTheTree) {
  for (const int lines : {5000, 50000}) {
    SCOPED_TRACE(lines);
    GreenNodeRef root = big_tree(lines);
    ASSERT_EQ(root->child_count(), static_cast<std::uint32_t>(lines));
    // An interned token, a long token and a subtree from the middle, each kept alone.
    const GreenNode* line = root->child(lines / 2)->as_node();
    GreenTokenRef interned = GreenTokenRef::share(line->child(0)->as_token());
    GreenTokenRef long_word = GreenTokenRef::share(line->child(2)->as_token());
    GreenNodeRef subtree = GreenNodeRef::share(line);
    // Another tree that shares all lines but the first.
    std::vector<GreenElementRef> rest;
    for (std::uint32_t i = 1; i < root->child_count(); ++i)
      rest.push_back(GreenElementRef::share(root->child(i)));
    GreenNodeRef other = GreenNode::create(kRoot, rest);
    EXPECT_EQ(root->child(0)->as_node()->child(0), interned.get())
        << "one copy of each short token";

    root = GreenNodeRef();
    EXPECT_EQ(interned->text(), "x");
    EXPECT_EQ(long_word->text(), std::string(40, 'l'));
    EXPECT_EQ(subtree->text(), "x " + std::string(40, 'l') + "w" + std::to_string(lines / 2) + "x");
    EXPECT_EQ(other->child_count(), static_cast<std::uint32_t>(lines - 1));
    EXPECT_TRUE(green_equal(*other->child(0), *big_tree(2)->child(1)));

    other = GreenNodeRef();
    subtree = GreenNodeRef();
    EXPECT_EQ(interned->text(), "x");
    interned = GreenTokenRef();
    EXPECT_EQ(long_word->text(), std::string(40, 'l'));
  }
}

// Elements too large for a slab (a wide node, a long token) come from the heap in the middle of
// a build in slabs; the small elements around them stay in their slab, and the tree reads and
// frees both kinds alike.
TEST(GreenStorage, LargeElementsAmongSlabElements) {
  const std::string long_text(3 * GreenSlabs::kMaxElement, 'q');
  GreenBuilder b(4096);
  b.start_node(kRoot);
  for (int round = 0; round < 3; ++round) {
    b.token(kWord, "w" + std::to_string(round));
    b.start_node(kNode); // wider than a slab element may be
    for (int i = 0; i < 1000; ++i)
      b.token(kSpace, " ");
    b.finish_node();
    b.unshared_token(kWord, long_text);
    b.token(kWord, "x");
  }
  b.finish_node();
  GreenNodeRef root = b.finish();
  ASSERT_EQ(root->child_count(), 12u);
  const std::string line = std::string(1000, ' ') + long_text + "x";
  EXPECT_EQ(root->text(), "w0" + line + "w1" + line + "w2" + line);
  GreenNodeRef wide = GreenNodeRef::share(root->child(5)->as_node());
  root = GreenNodeRef();
  EXPECT_EQ(wide->child_count(), 1000u);
  EXPECT_EQ(wide->text_len(), 1000u);
}

// A build that is given up half way frees what it made, including the references that the
// cache had not yet added to its tokens.
TEST(GreenStorage, AbandonedBuildFreesEverything) {
  GreenTokenRef kept;
  {
    GreenBuilder b(4096);
    b.start_node(kRoot);
    for (int i = 0; i < 2000; ++i) {
      b.start_node(kNode);
      b.token(kWord, "x");
      b.token(kSpace, " ");
      b.finish_node();
    }
    b.start_node(kNode);
    b.token(kWord, "x");
    b.finish_node();
    b.finish_node();
    GreenNodeRef root = b.finish();
    kept = GreenTokenRef::share(root->child(0)->as_node()->child(0)->as_token());
    GreenBuilder unfinished(4096);
    unfinished.start_node(kRoot);
    for (int i = 0; i < 2000; ++i)
      unfinished.token(kWord, "x");
    unfinished.element(root); // a finished tree inside an unfinished one
  }
  EXPECT_EQ(kept->text(), "x");
}

// At the end of a build the references that the cache counted are added to its tokens and the
// cache drops its own: one-byte texts in two kinds (the second kind goes through the short
// table), short and interned long texts used once or many times, in a build without slabs and
// one with. Each kept token must outlive the tree and the builder, and each must be freed with
// its last reference (the sanitizer builds check that none is left or freed twice).
TEST(GreenStorage, TokensOutliveTheBuilderThatInternedThem) {
  const std::vector<std::pair<RawKind, std::string>> used_once = {
      {kWord, "a"}, {kSpace, "a"}, {kWord, "once"}, {kWord, "twenty-byte-long-txt"}};
  const std::vector<std::pair<RawKind, std::string>> used_often = {
      {kSpace, " "}, {kWord, " "}, {kWord, "often"}, {kWord, "a-long-and-repeated-w"}};
  for (const std::size_t expected : {std::size_t{16}, std::size_t{4096}}) {
    SCOPED_TRACE(expected);
    std::vector<GreenTokenRef> kept;
    {
      GreenNodeRef root;
      {
        GreenBuilder b(expected);
        b.start_node(kRoot);
        for (const auto& [kind, text] : used_once)
          b.token(kind, text);
        for (int i = 0; i < 100; ++i) {
          b.start_node(kNode);
          for (const auto& [kind, text] : used_often)
            b.token(kind, text);
          b.finish_node();
        }
        b.finish_node();
        root = b.finish();
      }
      for (std::uint32_t i = 0; i < used_once.size(); ++i)
        kept.push_back(GreenTokenRef::share(root->child(i)->as_token()));
      const GreenNode* last = root->child(root->child_count() - 1)->as_node();
      for (std::uint32_t i = 0; i < used_often.size(); ++i) {
        kept.push_back(GreenTokenRef::share(last->child(i)->as_token()));
        EXPECT_EQ(root->child(4)->as_node()->child(i), last->child(i)) << "one copy of each";
      }
    }
    std::vector<std::pair<RawKind, std::string>> all = used_once;
    all.insert(all.end(), used_often.begin(), used_often.end());
    ASSERT_EQ(kept.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(kept[i]->kind(), all[i].first);
      EXPECT_EQ(kept[i]->text(), all[i].second);
    }
  }
}

} // namespace
} // namespace quorvel::tree
