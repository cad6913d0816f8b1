/*
 * Tests the signature database and the search through its layers: first the caller's SignatureDb,
 * then the built-in one, then the catalogue of known names. Further groups cover merging databases
 * with their origins and declared marks, the ArgList that either owns its specs or shares a static
 * list, the matching of arguments against a list, and finding the signature for a node of the
 * syntax tree. Many checks compare pointers and not contents, because the address shows which
 * layer answered or whether a list was shared.
 */
#include "semantic/signature.hpp"
#include "support/tree_dsl.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::semantic {
namespace {

using K = syntax::SyntaxKind;
using quorvel::testing::node;
using quorvel::testing::tok;

// Copies the list into a vector, so that a test can compare it with specs written out in place.
std::vector<ArgSpec> args_of(const ArgList& list) {
  return {list.begin(), list.end()};
}

// Fills only the arguments and leaves the other fields at their defaults. In particular sectioning
// stays unset, which the shadowing test depends on.
CommandSignature command_with(std::vector<ArgSpec> args) {
  CommandSignature sig;
  sig.args = ArgList(std::move(args));
  return sig;
}

EnvironmentSignature block_environment() {
  EnvironmentSignature sig;
  sig.block = true;
  return sig;
}

// ---- resolution -----------------------------------------------------------------------------

TEST(SignatureResolve, BuiltinAnswersBeforeTheKnownCommandTable) {
  SignatureDb empty;
  const CommandSignature* section = resolve_command(empty, "section");
  ASSERT_NE(section, nullptr);
  // The same address proves that the built-in layer answered and not a lower one with a similar
  // entry.
  EXPECT_EQ(section, SignatureDb::builtin().command("section"));
  EXPECT_EQ(section->sectioning, 2);
  // The catalogue also knows section, but with an empty argument list. Were the catalogue asked
  // first, the command would lose its arguments and its sectioning level.
  ASSERT_NE(catalogue::command_entry("section"), nullptr);
  EXPECT_TRUE(catalogue::command_entry("section")->args.empty());
}

TEST(SignatureResolve, KnownCommandTableIsTheLastLayer) {
  SignatureDb empty;
  const CommandSignature* multirow = resolve_command(empty, "multirow");
  ASSERT_NE(multirow, nullptr);
  EXPECT_EQ(multirow, catalogue::command_entry("multirow"));
  EXPECT_EQ(args_of(multirow->args),
            (std::vector<ArgSpec>{ArgSpec::opt(ContentKind::Keyval), ArgSpec::req(), ArgSpec::req(),
                                  ArgSpec::req()}));
  // The arguments were checked above and are copied into the expected value, so this comparison is
  // about the remaining fields: a catalogue entry brings arguments and nothing else.
  EXPECT_EQ(*multirow, (CommandSignature{.args = multirow->args,
                                         .sectioning = std::nullopt,
                                         .verbatim = false,
                                         .verbatim_delimited = false,
                                         .rule = false,
                                         .is_inline = false,
                                         .block = false,
                                         .citation = std::nullopt}));
  EXPECT_EQ(resolve_command(empty, "nosuchcommand"), nullptr);
}

TEST(SignatureResolve, CallerDefinitionShadowsBuiltinAndCaseMatters) {
  SignatureDb doc;
  // The database entry differs from the built-in one both in its arguments and in having no
  // sectioning level, so the two cannot be confused.
  doc.insert_command(CompactString("section"), command_with({ArgSpec::req()}));
  doc.insert_command(CompactString("Textbf"), command_with({}));
  const CommandSignature* section = resolve_command(doc, "section");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section, doc.command("section"));
  // The caller's entry replaces the built-in signature as a whole. Missing fields are not filled
  // in from the lower layer, so section is no longer a heading here.
  EXPECT_FALSE(section->sectioning);
  // Defining Textbf must not hide textbf, since keys are compared with case.
  EXPECT_EQ(resolve_command(doc, "textbf"), SignatureDb::builtin().command("textbf"));
  EXPECT_EQ(resolve_command(doc, "Textbf"), doc.command("Textbf"));
}

TEST(SignatureResolve, Environments) {
  SignatureDb doc;
  doc.insert_environment(CompactString("equation"), block_environment());
  EXPECT_EQ(resolve_environment(doc, "equation"), doc.environment("equation"));
  EXPECT_EQ(resolve_environment(SignatureDb(), "equation"),
            SignatureDb::builtin().environment("equation"));
  // The database holds an entry for another name and the built-in layer has none for this one, so
  // the search runs on to the catalogue.
  const EnvironmentSignature* wrapfigure = resolve_environment(doc, "wrapfigure");
  ASSERT_NE(wrapfigure, nullptr);
  EXPECT_EQ(wrapfigure, catalogue::environment_entry("wrapfigure"));
  EXPECT_EQ(resolve_environment(doc, "nosuchenvironment"), nullptr);
}

// ---- insertion and merge -----------------------------------------------------------------

TEST(SignatureDbMerge, OriginIsStampedAndRemovedAgain) {
  SignatureDb package;
  package.insert_command(CompactString("foo"), command_with({ArgSpec::req()}));
  package.insert_environment(CompactString("fooenv"), block_environment());

  SignatureDb scope;
  // The origin is the name of the package that the entries come from. merge records it in the
  // destination for the commands and environments it copies, while the source keeps no trace of
  // it.
  SignatureDb::merge(scope, package, "foopkg");
  EXPECT_EQ(scope.command_origin("foo"), "foopkg");
  EXPECT_EQ(scope.environment_origin("fooenv"), "foopkg");

  // Merging the scope elsewhere without an origin carries the recorded origins along.
  SignatureDb outer;
  SignatureDb::extend(outer, scope);
  EXPECT_EQ(outer.command_origin("foo"), "foopkg");
  EXPECT_EQ(outer.environment_origin("fooenv"), "foopkg");

  // A source without a recorded origin for the name removes the destination's.
  SignatureDb local;
  local.insert_command(CompactString("foo"), command_with({}));
  local.insert_environment(CompactString("fooenv"), EnvironmentSignature{});
  // scope had foopkg recorded for both names. The local definitions carry no origin, so keeping
  // the old one would credit the package with a definition it no longer supplies.
  SignatureDb::extend(scope, local);
  EXPECT_EQ(scope.command_origin("foo"), std::nullopt);
  EXPECT_EQ(scope.environment_origin("fooenv"), std::nullopt);
  EXPECT_TRUE(scope.command("foo")->args.empty()) << "the source's signature wins";
  EXPECT_FALSE(scope.environment("fooenv")->block);
}

TEST(SignatureDbMerge, LocalInsertionDropsOriginAndDeclaredMark) {
  SignatureDb package;
  package.insert_command(CompactString("foo"), command_with({}));
  package.insert_environment(CompactString("fooenv"), block_environment());
  SignatureDb db;
  SignatureDb::merge(db, package, "foopkg");
  // Inserting directly is a local definition, so it replaces the merged signature and clears
  // foopkg without any merge being involved.
  db.insert_command(CompactString("foo"), command_with({ArgSpec::opt()}));
  EXPECT_EQ(db.command_origin("foo"), std::nullopt);

  // declare_environment clears the origin just as an insertion does and also sets the declared
  // mark. The plain insert_environment below takes that mark away again, so the last call decides.
  db.declare_environment(CompactString("fooenv"), block_environment());
  EXPECT_EQ(db.environment_origin("fooenv"), std::nullopt);
  EXPECT_TRUE(db.is_declared_environment("fooenv"));
  db.insert_environment(CompactString("fooenv"), block_environment());
  EXPECT_FALSE(db.is_declared_environment("fooenv"));
}

TEST(SignatureDbMerge, DeclaredEnvironmentMarks) {
  SignatureDb config;
  config.declare_environment(CompactString("mybox"), block_environment());

  // Without an origin the mark travels with the entry.
  SignatureDb scope;
  SignatureDb::extend(scope, config);
  EXPECT_TRUE(scope.is_declared_environment("mybox"));

  // A source that defines the name without the mark removes it.
  SignatureDb doc;
  doc.insert_environment(CompactString("mybox"), EnvironmentSignature{});
  // The mark belongs to the definition and not to the name: once the document's own mybox replaces
  // the configured one, it must not inherit the mark.
  SignatureDb::extend(scope, doc);
  EXPECT_FALSE(scope.is_declared_environment("mybox"));

  // A merge with an origin removes the mark even when the source has it.
  SignatureDb::extend(scope, config);
  // Fatal, because the mark was removed above and has to be back first. Otherwise the check after
  // the merge would pass without proving anything.
  ASSERT_TRUE(scope.is_declared_environment("mybox"));
  SignatureDb::merge(scope, config, "somepkg");
  EXPECT_FALSE(scope.is_declared_environment("mybox"));
  EXPECT_EQ(scope.environment_origin("mybox"), "somepkg");
}

TEST(SignatureDbMerge, DelimitersOfTheSourceWin) {
  SignatureDb dst;
  // beq exists on both sides and must end up as equation. The other names exist on one side only,
  // and the merge has to keep them all.
  dst.insert_begin_delimiter(CompactString("beq"), CompactString("align"));
  dst.insert_begin_delimiter(CompactString("bal"), CompactString("align"));
  dst.insert_end_delimiter(CompactString("eal"), CompactString("align"));
  SignatureDb src;
  src.insert_begin_delimiter(CompactString("beq"), CompactString("equation"));
  src.insert_end_delimiter(CompactString("eeq"), CompactString("equation"));
  SignatureDb::extend(dst, src);
  EXPECT_EQ(dst.begin_delimiter("beq"), "equation");
  EXPECT_EQ(dst.begin_delimiter("bal"), "align");
  EXPECT_EQ(dst.end_delimiter("eeq"), "equation");
  EXPECT_EQ(dst.end_delimiter("eal"), "align");
  // The merge keeps the two directions apart: eeq came in as an end delimiter and must not turn up
  // among the begin delimiters.
  EXPECT_EQ(dst.begin_delimiter("eeq"), std::nullopt);
}

TEST(SignatureDbMerge, StaticArgumentListsAreShared) {
  SignatureDb src;
  // This entry takes its list from the catalogue, which is static, while the one below owns a list
  // built at run time. The merge has to treat the two differently.
  src.insert_command(CompactString("frac"), *catalogue::command_entry("frac"));
  src.insert_command(CompactString("own"), command_with({ArgSpec::req(), ArgSpec::opt()}));
  SignatureDb dst;
  SignatureDb::extend(dst, src);
  const ArgList& shared = dst.command("frac")->args;
  EXPECT_TRUE(shared.is_static());
  // Same address, so no specs were copied: a static list outlives every database and can be shared
  // freely.
  EXPECT_EQ(shared.begin(), catalogue::command_entry("frac")->args.begin());
  const ArgList& copied = dst.command("own")->args;
  EXPECT_FALSE(copied.is_static());
  // An owned list must get storage of its own. If both databases pointed to the same specs, the
  // copy would depend on the lifetime of src.
  EXPECT_NE(copied.begin(), src.command("own")->args.begin());
  EXPECT_EQ(copied, src.command("own")->args);
}

TEST(SignatureDbMerge, IntoItself) {
  SignatureDb db;
  db.insert_command(CompactString("foo"), command_with({ArgSpec::req()}));
  db.insert_begin_delimiter(CompactString("bfoo"), CompactString("foo"));
  // Source and destination are the same object, so the merge writes to the containers it reads
  // from. Entries have to survive that, be stamped with the origin and not be duplicated.
  SignatureDb::merge(db, db, "pkg");
  EXPECT_EQ(db.command_origin("foo"), "pkg");
  EXPECT_EQ(db.commands().size(), 1u);
  EXPECT_EQ(db.begin_delimiter("bfoo"), "foo");
}

TEST(SignatureArgList, CopiesOwnListsAndComparesByContent) {
  ArgList owned{ArgSpec::req(), ArgSpec::opt(ContentKind::Keyval)};
  ArgList copy = owned;
  EXPECT_FALSE(copy.is_static());
  // A copy of an owned list has its own storage, so equality has to look at the specs and not at
  // the address.
  EXPECT_NE(copy.begin(), owned.begin());
  EXPECT_EQ(copy, owned);
  ArgList moved = std::move(copy);
  // Reading the moved-from list is intended: the class promises that it is empty, which is more
  // than the unspecified state usual for library types.
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(moved, owned);
  ArgList other{ArgSpec::req(), ArgSpec::opt()};
  EXPECT_NE(other, owned) << "one differing field makes the lists unequal";
  EXPECT_TRUE(ArgList(std::vector<ArgSpec>{}).empty());
}

TEST(SignatureArgList, BuiltinListsAreSharedThroughCopyMoveAndSwap) {
  // The built-in tables hold their lists as positions in one pool, not as addresses.
  const ArgList& builtin = SignatureDb::builtin().command("section")->args;
  // With an empty list the address and size checks below would say nothing, so the test stops
  // here.
  ASSERT_FALSE(builtin.empty());
  EXPECT_TRUE(builtin.is_static());
  // An independent copy of the specs, used for the sizes here and later to build an owned list
  // with equal content.
  const std::vector<ArgSpec> specs(builtin.begin(), builtin.end());
  EXPECT_EQ(builtin.end() - builtin.begin(), static_cast<std::ptrdiff_t>(specs.size()));
  EXPECT_EQ(builtin.items().size(), specs.size());

  ArgList copy = builtin;
  EXPECT_TRUE(copy.is_static());
  EXPECT_EQ(copy.begin(), builtin.begin());
  EXPECT_EQ(copy, builtin);
  EXPECT_EQ(copy, ArgList(specs)) << "a pooled list equals an owned one of the same specs";

  ArgList owned{ArgSpec::opt()};
  // The assignment has to release the list it owns and take over the shared one. Both the static
  // flag and the address are checked, since a deep copy would also compare equal.
  owned = copy; // the owned list gives way to the shared one
  EXPECT_TRUE(owned.is_static());
  EXPECT_EQ(owned.begin(), builtin.begin());
  ArgList moved = std::move(copy);
  // Moving from a shared list empties it too, although there is no storage to hand over. It leaves
  // the pooled specs alone, as the next checks on moved show.
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy, ArgList());
  EXPECT_EQ(moved.begin(), builtin.begin());

  ArgList other{ArgSpec::opt(ContentKind::Keyval)};
  // One side owns its list and the other shares one, so the swap must exchange the kind of storage
  // along with the specs. A mix-up would let an owner release pooled specs or leave its own
  // behind.
  std::swap(other, moved);
  EXPECT_EQ(other, builtin);
  EXPECT_FALSE(moved.is_static());
  EXPECT_EQ(moved, ArgList{ArgSpec::opt(ContentKind::Keyval)});
}

// ---- argument matching ------------------------------------------------------------------

TEST(SignatureMatchNextArg, Cases) {
  const std::vector<ArgSpec> opt_req{ArgSpec::opt(), ArgSpec::req()};
  const std::vector<ArgSpec> req_opt{ArgSpec::req(), ArgSpec::opt()};
  const std::vector<ArgSpec> opt_opt{ArgSpec::opt(), ArgSpec::opt(ContentKind::Keyval)};
  // The position is both input and output of match_next_arg, so a case records where the search
  // starts and where it must stand afterwards, also when nothing is found.
  struct Case {
    const std::vector<ArgSpec>* args;
    std::size_t start;
    ArgKind wanted;
    std::optional<std::size_t> match; // index of the returned spec
    std::size_t end;
  };
  // In the first row, spec 0 is optional and a mandatory one is wanted, so it is skipped; spec 1
  // fits and the position becomes 2. The reverse does not hold: an optional argument never skips a
  // mandatory spec, so the third row stays at 1 and the next brace group can still match there.
  const Case cases[] = {
      {&opt_req, 0, ArgKind::Req, 1, 2}, // the optional one is passed over
      {&opt_req, 0, ArgKind::Opt, 0, 1},
      {&opt_req, 1, ArgKind::Opt, std::nullopt, 1}, // stops on the mandatory brace group
      {&opt_req, 2, ArgKind::Req, std::nullopt, 2}, // past the end
      {&req_opt, 0, ArgKind::Opt, std::nullopt, 0},
      {&req_opt, 1, ArgKind::Opt, 1, 2},
      {&opt_opt, 0, ArgKind::Req, std::nullopt, 2}, // only optional ones: all passed over
  };
  for (const Case& c : cases) {
    std::size_t position = c.start;
    const ArgSpec* found = match_next_arg(*c.args, position, c.wanted);
    if (c.match) {
      // The result must point into the caller's own vector, so the address is compared; two equal
      // specs in one list would otherwise pass for each other.
      EXPECT_EQ(found, c.args->data() + *c.match) << "start " << c.start;
    } else {
      EXPECT_EQ(found, nullptr) << "start " << c.start;
    }
    EXPECT_EQ(position, c.end) << "start " << c.start;
  }
  std::size_t position = 0;
  // An empty list gives no match and leaves the position alone.
  EXPECT_EQ(match_next_arg({}, position, ArgKind::Req), nullptr);
  EXPECT_EQ(position, 0u);
}

// ---- environment_of ---------------------------------------------------------------------

quorvel::testing::El begin_named(const std::string& name) {
  // Builds the BEGIN node for `\begin{name}`. The name sits as a word inside a NAME_GROUP, which
  // is what sets this form apart from the delimiter form.
  return node(K::BEGIN, {tok(K::CONTROL_WORD, "\\begin"),
                         node(K::NAME_GROUP,
                              {tok(K::L_BRACE, "{"), tok(K::WORD, name), tok(K::R_BRACE, "}")})});
}

quorvel::testing::El end_named(const std::string& name) {
  return node(K::END, {tok(K::CONTROL_WORD, "\\end"),
                       node(K::NAME_GROUP,
                            {tok(K::L_BRACE, "{"), tok(K::WORD, name), tok(K::R_BRACE, "}")})});
}

// \begin{name} x \end{name}
tree::SyntaxNode environment_tree(const std::string& name) {
  return quorvel::testing::first(quorvel::testing::root(
      {node(K::ENVIRONMENT, {begin_named(name), tok(K::WORD, "x"), end_named(name)})}));
}

// \bfoo x \efoo
tree::SyntaxNode delimited_tree(const std::string& open, const std::string& close) {
  // BEGIN holds just the control word and no NAME_GROUP, so the environment's name can come only
  // from the database's begin delimiters.
  return quorvel::testing::first(quorvel::testing::root(
      {node(K::ENVIRONMENT, {node(K::BEGIN, {tok(K::CONTROL_WORD, "\\" + open)}), tok(K::WORD, "x"),
                             node(K::END, {tok(K::CONTROL_WORD, "\\" + close)})})}));
}

TEST(SignatureEnvironmentOf, NamedEnvironments) {
  SignatureDb db;
  const tree::SyntaxNode equation = environment_tree("equation");
  // The database is empty, so the answer has to come from the built-in layer.
  EXPECT_EQ(db.environment_of(equation), SignatureDb::builtin().environment("equation"));
  EXPECT_EQ(db.environment_of(*equation.first_child()),
            SignatureDb::builtin().environment("equation"))
      << "the BEGIN node itself";

  // A named environment is looked up through all the layers, down to the catalogue. The delimiter
  // test below shows the contrast with the same wrapfigure.
  const EnvironmentSignature* wrapfigure = db.environment_of(environment_tree("wrapfigure"));
  ASSERT_NE(wrapfigure, nullptr);
  EXPECT_EQ(args_of(wrapfigure->args), (std::vector<ArgSpec>{ArgSpec::req(), ArgSpec::req()}));

  EXPECT_EQ(db.environment_of(environment_tree("nosuchenvironment")), nullptr);

  db.insert_environment(CompactString("equation"), block_environment());
  // The same tree now gives another answer: nothing is stored in the node, and the lookup uses the
  // database as it is at the time of the call.
  EXPECT_EQ(db.environment_of(equation), db.environment("equation"));

  // A node without a BEGIN child.
  const tree::SyntaxNode command = quorvel::testing::first(
      quorvel::testing::root({node(K::COMMAND, {tok(K::CONTROL_WORD, "\\foo")})}));
  EXPECT_EQ(db.environment_of(command), nullptr);
}

TEST(SignatureEnvironmentOf, DelimiterCommands) {
  const tree::SyntaxNode beq = delimited_tree("beq", "eeq");
  SignatureDb db;
  EXPECT_EQ(db.environment_of(beq), nullptr) << "not a delimiter of this database";

  // Declared without `like`: the built-in signature, even though the database has one.
  db.insert_begin_delimiter(CompactString("beq"), CompactString("equation"));
  db.insert_environment(CompactString("equation"), block_environment());
  EXPECT_EQ(db.environment_of(beq), SignatureDb::builtin().environment("equation"));

  // Declared with `like`: the database's own signature.
  db.insert_begin_delimiter(CompactString("bbox"), CompactString("mybox"));
  db.declare_environment(CompactString("mybox"), block_environment());
  // Only bbox was registered and ebox was not, so the lookup rests on the opening command alone.
  EXPECT_EQ(db.environment_of(delimited_tree("bbox", "ebox")), db.environment("mybox"));

  // The known-environment table is not consulted on this road.
  db.insert_begin_delimiter(CompactString("bwrap"), CompactString("wrapfigure"));
  EXPECT_EQ(db.environment_of(delimited_tree("bwrap", "ewrap")), nullptr);
}

} // namespace
} // namespace quorvel::semantic
