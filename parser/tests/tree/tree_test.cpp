/*
 * Exercises the syntax tree from the bottom up: compact strings and text ranges, the builder that
 * produces green nodes, and the cursors that add offsets, parents and walks on top of them. Many
 * tests start from sample_tree, whose text is `a bcdef`, so its offsets recur as expected numbers.
 * An edit returns a new green tree that shares untouched parts with the old one, and the tests
 * look at both. The later tests turn to lifetime, threads and very deep nesting.
 */
#include "internal_error_matchers.hpp"
#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"
#include "tree/green_builder.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::tree {
namespace {

// Kinds used only by these tests.
constexpr RawKind kRoot = 100, kNode = 101, kEmpty = 102, kWord = 1, kSpace = 2;

// ROOT( NODE("a" " " "bc") EMPTY() NODE("d" NODE("ef")) )
SyntaxNode sample_tree() {
  // The first node covers 0 to 4, the empty one 4 to 4 and the last one 4 to 7, with `d` at 4 and
  // the inner node at 5. The empty node and its next sibling start at the same offset, and several
  // tests depend on that.
  GreenBuilder b;
  b.start_node(kRoot);
  b.start_node(kNode);
  b.token(kWord, "a");
  b.token(kSpace, " ");
  b.token(kWord, "bc");
  b.finish_node();
  b.start_node(kEmpty);
  b.finish_node();
  b.start_node(kNode);
  b.token(kWord, "d");
  b.start_node(kNode);
  b.token(kWord, "ef");
  b.finish_node();
  b.finish_node();
  b.finish_node();
  return SyntaxNode::new_root(b.finish());
}

std::string token_texts(const SyntaxNode& root) {
  std::string out;
  for (SyntaxElement e : root.descendants_with_tokens()) {
    // The bar after each token makes the borders visible: `bc|` differs from `b|c|`, though the
    // plain text would be the same.
    if (e.is_token()) out += std::string(e.token().text()) + "|";
  }
  return out;
}

TEST(CompactString, InlineAndSharedStorage) {
  CompactString empty;
  EXPECT_TRUE(empty.empty());
  CompactString short_text("section");
  EXPECT_TRUE(short_text.is_inline());
  EXPECT_EQ(short_text.view(), "section");
  // Fifteen bytes still fit inside the object. The hundred bytes below do not, and there a copy
  // points at the same data.
  CompactString fifteen(std::string(15, 'x'));
  EXPECT_TRUE(fifteen.is_inline());
  CompactString long_text(std::string(100, 'y'));
  EXPECT_FALSE(long_text.is_inline());
  CompactString copy = long_text;
  EXPECT_EQ(copy.data(), long_text.data()) << "copies of long texts share their storage";
  CompactString moved = std::move(copy);
  EXPECT_EQ(moved, long_text);
  // A moved-from string must be empty, which is more than std::string promises.
  EXPECT_TRUE(copy.empty());
  EXPECT_LT(CompactString("a"), CompactString("b"));
  // Equal texts must hash alike in both forms, or a lookup by string_view would miss a
  // CompactString key.
  EXPECT_EQ(std::hash<CompactString>{}(CompactString("abc")),
            CompactStringHash{}(std::string_view("abc")));
}

TEST(TextRange, ReversedRangeIsAnInternalError) {
  EXPECT_INTERNAL_ERROR(TextRange(5, 4), "text range end before start");
  // The first number is the largest that 32 bits hold, so adding 1 would wrap to 0 without the
  // check.
  EXPECT_INTERNAL_ERROR(checked_add(0xFFFFFFFFu, 1), "text size overflow");
}

TEST(GreenBuilder, ImbalanceIsAnInternalError) {
  // The lambda is called on the spot, which lets several statements stand where the macro takes
  // one expression.
  EXPECT_INTERNAL_ERROR(
      [&] {
        GreenBuilder b;
        b.finish_node();
      }(),
      "finish_node without an open node");
  EXPECT_INTERNAL_ERROR(
      [&] {
        GreenBuilder b;
        b.start_node(kRoot);
        b.finish();
      }(),
      "unfinished node");
  EXPECT_INTERNAL_ERROR(
      [&] {
        GreenBuilder b;
        b.start_node(kRoot);
        b.finish_node();
        // Each start has its finish here, so the nodes balance. The fault is that two roots stand
        // side by side when the build ends.
        b.start_node(kRoot);
        b.finish_node();
        b.finish();
      }(),
      "exactly one root node");
}

TEST(GreenBuilder, InternsRepeatedTokensAndKeepsText) {
  GreenBuilder b;
  b.start_node(kRoot);
  b.token(kWord, "x");
  b.token(kSpace, " ");
  b.token(kWord, "x");
  b.token(kSpace, "x"); // same text, other kind: a different token
  b.finish_node();
  GreenNodeRef root = b.finish();
  // This compares which stored element it is, not how it reads: child 3 has the text `x` too and
  // is still a different one.
  EXPECT_EQ(root->child(0), root->child(2));
  EXPECT_NE(root->child(0), root->child(3));
  EXPECT_EQ(root->text(), "x xx");
  EXPECT_EQ(root->text_len(), 4u);
}

TEST(GreenBuilder, CheckpointWrapsLaterChildren) {
  GreenBuilder b;
  b.start_node(kRoot);
  auto cp = b.checkpoint();
  b.token(kWord, "a");
  b.token(kWord, "b");
  // The new node takes over what was added since the checkpoint, `a` and `b`. Of the two calls
  // that follow, the first closes this node and the second the root.
  b.start_node_at(cp, kNode);
  b.finish_node();
  b.finish_node();
  SyntaxNode root = SyntaxNode::new_root(b.finish());
  ASSERT_EQ(root.child_count(), 1u);
  EXPECT_EQ(root.first_child()->raw_kind(), kNode);
  EXPECT_EQ(root.first_child()->text(), "ab");
}

TEST(Cursor, ChildrenSiblingsAndRanges) {
  SyntaxNode root = sample_tree();
  EXPECT_EQ(root.text(), "a bcdef");
  std::vector<RawKind> kinds;
  for (const SyntaxNode& c : root.children())
    kinds.push_back(c.raw_kind());
  EXPECT_EQ(kinds, (std::vector<RawKind>{kNode, kEmpty, kNode}));

  SyntaxNode first = *root.first_child();
  EXPECT_EQ(first.text_range(), TextRange(0, 4));
  SyntaxNode empty = *first.next_sibling();
  EXPECT_EQ(empty.text_range(), TextRange(4, 4));
  SyntaxNode last = *root.last_child();
  EXPECT_EQ(last.text_range(), TextRange(4, 7));
  // Each step makes a new cursor, so equality has to mean the same position in the same tree, not
  // the same object.
  EXPECT_EQ(*last.prev_sibling(), empty);
  EXPECT_FALSE(last.next_sibling());
  EXPECT_FALSE(root.parent());
  EXPECT_EQ(*first.parent(), root);

  int elements = 0;
  for (SyntaxElement e : first.children_with_tokens()) {
    (void)e;
    ++elements;
  }
  EXPECT_EQ(elements, 3);
  EXPECT_EQ(first.first_child_or_token()->token().text(), "a");
  EXPECT_EQ(first.last_child_or_token()->token().text(), "bc");
  // child_at counts tokens as well as nodes, so index 1 is the space.
  auto space = first.child_at(1).token();
  EXPECT_EQ(space.text_range(), TextRange(1, 2));
  EXPECT_EQ(space.next_sibling_or_token()->token().text(), "bc");
  EXPECT_EQ(space.prev_sibling_or_token()->token().text(), "a");
}

TEST(Cursor, TokensAcrossNodesSkipEmptyNodes) {
  SyntaxNode root = sample_tree();
  EXPECT_EQ(root.first_token()->text(), "a");
  EXPECT_EQ(root.last_token()->text(), "ef");
  EXPECT_FALSE(root.first_child()->next_sibling()->first_token()) << "empty node has no token";

  std::vector<std::string> forward;
  // The step from `bc` to `d` leaves the first node, passes the empty one and enters the last. The
  // backward loop has to make the same crossing in reverse.
  for (auto t = root.first_token(); t; t = t->next_token())
    forward.emplace_back(t->text());
  EXPECT_EQ(forward, (std::vector<std::string>{"a", " ", "bc", "d", "ef"}));
  std::vector<std::string> backward;
  for (auto t = root.last_token(); t; t = t->prev_token())
    backward.emplace_back(t->text());
  EXPECT_EQ(backward, (std::vector<std::string>{"ef", "d", "bc", " ", "a"}));
}

TEST(Cursor, AncestorsStartAtTheNodeItself) {
  SyntaxNode root = sample_tree();
  SyntaxNode inner = *root.last_child()->first_child();
  std::vector<RawKind> kinds;
  for (const SyntaxNode& a : inner.ancestors())
    kinds.push_back(a.raw_kind());
  EXPECT_EQ(kinds, (std::vector<RawKind>{kNode, kNode, kRoot}));
  // Depth counts the steps from the root, which has 0.
  EXPECT_EQ(inner.depth(), 2u);
  EXPECT_EQ(inner.root(), root);
}

TEST(Cursor, PreorderEmitsEnterAndLeave) {
  SyntaxNode root = sample_tree();
  std::string trace;
  for (const auto& ev : root.preorder()) {
    trace += ev.is_enter() ? "+" : "-";
    // Taking 100 off turns the kinds into one digit: 0 for the root, 1 for a node, 2 for the empty
    // node.
    trace += std::to_string(ev.item.raw_kind() - 100);
  }
  // `+2-2` shows that a node without children still gets both events.
  EXPECT_EQ(trace, "+0+1-1+2-2+1+1-1-1-0");

  std::string with_tokens;
  for (const auto& ev : root.last_child()->preorder_with_tokens()) {
    with_tokens += ev.is_enter() ? "+" : "-";
    with_tokens += ev.item.is_token() ? std::string(ev.item.token().text()) : "N";
  }
  // Tokens get an enter and a leave as well. The walk begins and ends with the node it was asked
  // for and does not run on into the nodes around it.
  EXPECT_EQ(with_tokens, "+N+d-d+N+ef-ef-N-N");
  EXPECT_EQ(token_texts(root), "a| |bc|d|ef|");

  int nodes = 0;
  for (const SyntaxNode& n : root.descendants()) {
    (void)n;
    ++nodes;
  }
  // The root, its three children and the inner node.
  EXPECT_EQ(nodes, 5);
}

TEST(Cursor, PreorderCanSkipSubtrees) {
  SyntaxNode root = sample_tree();
  std::string trace;
  auto walk = root.preorder();
  // The loop is written with iterators because skip_subtree belongs to the iterator, out of reach
  // in a range-based loop.
  for (auto it = walk.begin(); it != walk.end(); ++it) {
    const auto& ev = *it;
    trace += ev.is_enter() ? "+" : "-";
    trace += std::to_string(ev.item.raw_kind() - 100);
    // Kind and offset together pick the last node: the empty node is also at 4 but has another
    // kind, and the inner node is at 5. After the skip the next event is the leave of that same
    // node, so the trace ends in `+1-1-0`.
    if (ev.is_enter() && ev.item.raw_kind() == kNode && ev.item.offset() == 4) it.skip_subtree();
  }
  EXPECT_EQ(trace, "+0+1-1+2-2+1-1-0");
}

TEST(Cursor, TokenAtOffset) {
  SyntaxNode root = sample_tree();
  struct Case {
    TextSize offset;
    SyntaxNode::TokenAtOffset::Kind kind;
    std::string left, right;
  };
  using K = SyntaxNode::TokenAtOffset::Kind;
  // An offset on the border of two tokens gives both: at 4 they are `bc` and `d`, and the empty
  // node between them plays no part. Inside a token, and at either end of the text, there is a
  // single token that serves as left and right. The text is 7 bytes long, so 8 finds nothing.
  const Case cases[] = {
      {0, K::Single, "a", "a"},   {1, K::Between, "a", " "},  {3, K::Single, "bc", "bc"},
      {4, K::Between, "bc", "d"}, {6, K::Single, "ef", "ef"}, {7, K::Single, "ef", "ef"},
      {8, K::None, "", ""},
  };
  for (const Case& c : cases) {
    auto t = root.token_at_offset(c.offset);
    EXPECT_EQ(t.kind(), c.kind) << c.offset;
    // Without a token there is no left or right to ask for.
    if (t.is_none()) continue;
    EXPECT_EQ(t.left().text(), c.left) << c.offset;
    EXPECT_EQ(t.right().text(), c.right) << c.offset;
  }
}

TEST(Cursor, CoveringElement) {
  SyntaxNode root = sample_tree();
  // The result is the deepest element that holds the whole range: `bc` covers 2 to 4, so 2 to 3
  // stays within one token.
  auto e = root.covering_element(TextRange(2, 3));
  ASSERT_TRUE(e.is_token());
  EXPECT_EQ(e.token().text(), "bc");
  // This range touches the space and `bc`, so their common parent is the answer.
  e = root.covering_element(TextRange(1, 3));
  ASSERT_TRUE(e.is_node());
  EXPECT_EQ(e.node().text(), "a bc");
  e = root.covering_element(TextRange(3, 6));
  ASSERT_TRUE(e.is_node());
  EXPECT_EQ(e.node().raw_kind(), kRoot);
  // The inner node and its token both cover exactly 5 to 7, and the token wins because it is
  // deeper.
  e = root.covering_element(TextRange(5, 7));
  EXPECT_EQ(e.token().text(), "ef");
}

TEST(Cursor, ReplaceSharesTheRest) {
  SyntaxNode root = sample_tree();
  SyntaxToken bc = root.first_child()->child_at(2).token();
  // What comes back is the root of the new tree, not the replaced token: only the nodes on the way
  // up to the root have to be made anew.
  GreenNodeRef new_root = bc.replace_with(GreenToken::create(kWord, "XYZ"));
  EXPECT_EQ(new_root->text(), "a XYZdef");
  EXPECT_EQ(root.text(), "a bcdef") << "the old tree is unchanged";
  EXPECT_EQ(new_root->child(2), root.green().child(2)) << "untouched subtrees are shared";

  SyntaxNode inner = *root.last_child()->first_child();
  GreenBuilder b;
  b.start_node(kNode);
  b.token(kWord, "gh");
  b.finish_node();
  GreenNodeRef replaced = inner.replace_with(b.finish());
  EXPECT_EQ(replaced->text(), "a bcdgh");
  // green_equal goes by content, so two trees built separately from the same calls compare equal
  // in the next check.
  EXPECT_FALSE(green_equal(*replaced, root.green()));
  EXPECT_TRUE(green_equal(*sample_tree().green_ref(), root.green()));
}

TEST(Cursor, SpliceReplacesARunOfChildren) {
  SyntaxNode root = sample_tree();
  const SyntaxNode first = *root.first_child(); // NODE("a" " " "bc")
  // Together these are three bytes, so the offsets after the splice move and a stale one would
  // show.
  const std::vector<GreenElementRef> two = {GreenToken::create(kWord, "x"),
                                            GreenToken::create(kSpace, "  ")};
  struct Case {
    std::uint32_t first, count;
    std::vector<GreenElementRef> replacement;
    const char* text;
  };
  // `first` may equal the number of children, 3 here, which puts the new ones at the end. A count
  // of 0 removes nothing.
  const Case cases[] = {
      {1, 1, two, "ax  bcdef"},  // one child by two
      {0, 3, {}, "def"},         // all children by none
      {3, 0, two, "a bcx  def"}, // an insertion after the last child
      {0, 0, two, "x  a bcdef"}, // and before the first
  };
  for (const Case& c : cases) {
    // Called on a cursor, the splice returns the whole new tree from the root down. The node that
    // was changed is its first child.
    GreenNodeRef spliced = first.splice_children(c.first, c.count, c.replacement);
    EXPECT_EQ(spliced->text(), c.text);
    SyntaxNode new_root = SyntaxNode::new_root(spliced);
    // The offsets of the children after the splice follow the new lengths.
    const SyntaxNode node = *new_root.first_child();
    // The expected offset is a running sum: it starts at the node and grows by the length of each
    // child passed. With no children left the loop has nothing to check.
    TextSize offset = node.offset();
    for (std::uint32_t i = 0; i < node.child_count(); ++i) {
      EXPECT_EQ(node.child_at(i).text_range().start(), offset) << c.text << " child " << i;
      offset += node.child_at(i).text_range().len();
    }
    EXPECT_EQ(spliced->child(2), root.green().child(2)) << "the siblings are shared";
  }
  EXPECT_EQ(root.text(), "a bcdef") << "the old tree is unchanged";
}

TEST(Cursor, SplicesOfAWideNodeBorrowItsChildren) {
  // A wide node: its copies keep it alive instead of a reference to each child.
  GreenBuilder b;
  b.start_node(kRoot);
  for (int i = 0; i < 300; ++i)
    b.token(kWord, std::to_string(i % 10));
  b.finish_node();
  GreenNodeRef original = b.finish();
  std::string expected = original->text();
  // The original stays in slot 0 throughout, because the erasures below begin at slot 1.
  std::vector<GreenNodeRef> versions{original};
  // More copies than a chain of borrowing nodes may hold, each from the one before, the older
  // ones dropped in between: every version keeps its text and offsets.
  for (int round = 0; round < 40; ++round) {
    // The highest index in these 40 rounds is 39 * 7 = 273. That is within the node, which starts
    // with 300 children and gains one each round.
    const std::uint32_t at = static_cast<std::uint32_t>(round * 7 % 290);
    const std::vector<GreenElementRef> two = {GreenToken::create(kWord, "x"),
                                              GreenToken::create(kWord, "yz")};
    // On a green node the splice returns the changed node itself, since a green node knows no
    // parent.
    GreenNodeRef next = versions.back()->splice_children(at, 1, two);
    // The offset and length must be read from the version before the splice, so this has to come
    // before `next` joins the list.
    expected.replace(versions.back()->child_offset(at), versions.back()->child(at)->text_len(),
                     "xyz");
    ASSERT_EQ(next->text(), expected) << "round " << round;
    for (std::uint32_t i = 1; i < next->child_count(); ++i)
      ASSERT_EQ(next->child_offset(i), next->child_offset(i - 1) + next->child(i - 1)->text_len());
    versions.push_back(std::move(next));
    // This leaves the original and the two newest versions, so the older links in the chain lose
    // the list's reference while later versions still depend on them.
    if (versions.size() > 3) versions.erase(versions.begin() + 1);
  }
  const std::string last = versions.back()->text();
  // Drops what lies between the original and the newest version.
  versions.erase(versions.begin() + 1, versions.end() - 1);
  EXPECT_EQ(versions.back()->text(), last) << "alive without the versions it came from";
  EXPECT_EQ(original->child_count(), 300u);
  versions.pop_back();
  EXPECT_EQ(original->text().size(), 300u) << "the original outlives its copies";
}

TEST(Cursor, CursorsOutliveTheirRootCursor) {
  // An optional declared outside the block, so that the token is still there when the root cursor
  // has gone.
  std::optional<SyntaxToken> tok;
  {
    SyntaxNode root = sample_tree();
    tok = root.last_token();
  }
  EXPECT_EQ(tok->text(), "ef");
  // The way up to the root still works, so the token must keep its parent positions and the green
  // tree alive.
  EXPECT_EQ(tok->parent().root().text(), "a bcdef");
}

// The children appended at once are those `child_at` gives, and each holds its own reference to
// the parent position: they stay whole after every other cursor is gone.
TEST(Cursor, AppendedChildrenMatchChildAtAndOutliveTheParent) {
  std::vector<SyntaxElement> children;
  {
    const SyntaxNode root = sample_tree();
    const SyntaxNode last = *root.last_child(); // NODE("d" NODE("ef"))
    // The list starts with one entry, so child i is expected at i + 1 and the size becomes 1 + 3.
    std::vector<SyntaxElement> top(1, SyntaxElement(root));
    root.append_children(top); // appended after what the list holds
    ASSERT_EQ(top.size(), 4u);
    for (std::uint32_t i = 0; i < root.child_count(); ++i)
      EXPECT_EQ(top[i + 1], root.child_at(i)) << "child " << i;
    last.append_children(children);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], last.child_at(0));
    EXPECT_EQ(children[1], last.child_at(1));
    SyntaxNode empty = *root.first_child()->next_sibling();
    empty.append_children(children);
    EXPECT_EQ(children.size(), 2u) << "an empty node appends nothing";
  }
  ASSERT_TRUE(children[0].is_token());
  EXPECT_EQ(children[0].token().text(), "d");
  EXPECT_EQ(children[0].token().offset(), 4u);
  EXPECT_EQ(children[0].token().parent().text(), "def");
  ASSERT_TRUE(children[1].is_node());
  // `at` takes a start and a length, so this is 5 to 7.
  EXPECT_EQ(children[1].node().text_range(), TextRange::at(5, 2));
  // The parent is the third child of the root, and it still knows its index although its own
  // cursor ended with the block.
  EXPECT_EQ(children[1].node().parent()->index(), 2u);
  children.erase(children.begin()); // the token's reference goes first
  EXPECT_EQ(children[0].node().root().text(), "a bcdef");
}

// Cursor positions are made and freed on different threads, and reused positions start afresh:
// walks on a thread that has freed many positions, and cursors made on a thread that has ended,
// answer as new ones do.
TEST(Cursor, PositionsAcrossThreadsAndReuse) {
  // Filled by the other thread and read here only after the join, so the list needs no lock.
  std::vector<SyntaxNode> kept;
  std::thread maker([&kept] {
    const SyntaxNode root = sample_tree();
    for (int round = 0; round < 3000; ++round) {
      for (const SyntaxNode& node : root.descendants())
        kept.push_back(node);
    }
    EXPECT_EQ(token_texts(root), "a| |bc|d|ef|");
  });
  maker.join();
  // Each round adds the five nodes of the sample. The last one in walking order is the inner node
  // with `ef`, at offset 5 and depth 2.
  ASSERT_EQ(kept.size(), 3000u * 5);
  EXPECT_EQ(kept.back().text(), "ef");
  EXPECT_EQ(kept.back().offset(), 5u);
  EXPECT_EQ(kept.back().depth(), 2u);
  kept.clear(); // freed on this thread, made on the other
  const SyntaxNode root = sample_tree();
  // These walks come after thousands of positions were freed on this thread, so an offset or index
  // left over from a former use would show here.
  for (int round = 0; round < 100; ++round)
    EXPECT_EQ(token_texts(root), "a| |bc|d|ef|");
  std::optional<SyntaxNode> last = root.last_child()->last_child();
  EXPECT_EQ(last->text_range(), TextRange::at(5, 2));
  EXPECT_EQ(last->parent()->index(), 2u);
}

// A million nested nodes must be built, walked, searched and freed without recursion.
TEST(Cursor, MillionNestedNodesDoNotOverflowTheStack) {
  constexpr int kDepth = 1'000'000;
  // A lambda, because a second tree of the same shape is needed for the comparison at the end.
  auto build = [] {
    GreenBuilder b;
    b.start_node(kRoot);
    for (int i = 0; i < kDepth; ++i) {
      b.start_node(kNode);
      b.token(kWord, "{");
    }
    // The first loop leaves a million nodes open. This one gives each its closing brace and ends
    // it, from the innermost outwards, so the text is all the opening braces followed by all the
    // closing ones.
    for (int i = 0; i < kDepth; ++i) {
      b.token(kWord, "}");
      b.finish_node();
    }
    b.finish_node();
    return b.finish();
  };
  GreenNodeRef green = build();
  EXPECT_EQ(green->text_len(), 2u * kDepth);
  {
    SyntaxNode root = SyntaxNode::new_root(green);
    std::size_t enters = 0;
    for (const auto& ev : root.preorder())
      enters += ev.is_enter();
    EXPECT_EQ(enters, static_cast<std::size_t>(kDepth) + 1);
    // Half of the text is opening braces, so this offset is the border between the last `{` and
    // the first `}`, both in the innermost node.
    auto mid = root.token_at_offset(kDepth);
    ASSERT_EQ(mid.kind(), SyntaxNode::TokenAtOffset::Kind::Between);
    EXPECT_EQ(mid.left().text(), "{");
    EXPECT_EQ(mid.right().text(), "}");
    // The root has depth 0 and each nested node adds one, so the innermost is at kDepth.
    EXPECT_EQ(mid.left().parent().depth(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(root.last_token()->text(), "}");
    EXPECT_EQ(root.text().size(), 2u * kDepth);
    // The comparison has to manage the full depth as well, and so does the release of the
    // temporary tree when the statement ends.
    EXPECT_TRUE(green_equal(*green, *build()));
  }
}

} // namespace
} // namespace quorvel::tree
