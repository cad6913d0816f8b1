/*
 * Checks the math class and fence role given to characters, command names and syntax tree
 * elements. The table tests call the character and command lookups directly, with the symbol list
 * as their source of expected values. The atom tests build small trees by hand, drain the atom
 * sequence of one element into a vector, and compare byte ranges as well as classes. An element
 * that the lookups do not know still has to yield atoms, with the class Ordinary.
 */
#include "semantic/math_class.hpp"
#include "support/data_rows.hpp"
#include "support/tree_dsl.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvel::semantic {
namespace {

using K = syntax::SyntaxKind;
using testing::node;
using testing::tok;

// Takes the fence role first, the same order as in `pair_of` and in the result of `class_named`.
constexpr MathClassPair P(FenceRole f, MathClass c) {
  return {f, c};
}
constexpr MathClassPair kOrd = P(FenceRole::None, MathClass::Ordinary);
constexpr MathClassPair kOp = P(FenceRole::None, MathClass::LargeOperator);
constexpr MathClassPair kBin = P(FenceRole::None, MathClass::Binary);
constexpr MathClassPair kRel = P(FenceRole::None, MathClass::Relation);
// Same math class as `kOpenDelim` below but without a fence role. The two must stay distinct:
// `\sqrt` is expected to be `kOpen`, while `(` is `kOpenDelim`.
constexpr MathClassPair kOpen = P(FenceRole::None, MathClass::Opening);
constexpr MathClassPair kClose = P(FenceRole::None, MathClass::Closing);
constexpr MathClassPair kOpenDelim = P(FenceRole::Opening, MathClass::Opening);
constexpr MathClassPair kCloseDelim = P(FenceRole::Closing, MathClass::Closing);
constexpr MathClassPair kMiddle = P(FenceRole::Middle, MathClass::Fence);
constexpr MathClassPair kInner = P(FenceRole::None, MathClass::Inner);

// Drops the byte range, so that one expected pair can be compared with atoms at different
// positions.
MathClassPair pair_of(const MathAtom& a) {
  return {a.fence, a.math_class};
}

// Each `char_atom` call takes the next atom from the shared `atoms` state, and an empty result
// ends the loop. The atoms are returned in the order they were produced.
std::vector<MathAtom> all_atoms(const tree::SyntaxElement& e) {
  MathAtoms atoms = math::atoms(e);
  std::vector<MathAtom> out;
  while (const auto a = math::char_atom(atoms))
    out.push_back(*a);
  return out;
}

// The arguments come in the column order of the symbol list, class before role, and the returned
// pair reverses them. An unknown spelling makes `at` throw `std::out_of_range`, so a new word in
// the list fails the test instead of passing with a default. The role `-` stands for no fence
// role.
MathClassPair class_named(const std::string& cls, const std::string& role) {
  static const std::map<std::string, MathClass> kClasses = {
      {"ordinary", MathClass::Ordinary},       {"large-operator", MathClass::LargeOperator},
      {"binary", MathClass::Binary},           {"relation", MathClass::Relation},
      {"opening", MathClass::Opening},         {"closing", MathClass::Closing},
      {"punctuation", MathClass::Punctuation}, {"fence", MathClass::Fence},
  };
  static const std::map<std::string, FenceRole> kRoles = {{"-", FenceRole::None},
                                                          {"opening", FenceRole::Opening},
                                                          {"closing", FenceRole::Closing},
                                                          {"middle", FenceRole::Middle}};
  return {kRoles.at(role), kClasses.at(cls)};
}

// Every row of the generated symbol list round-trips: the character has the class of the last
// command of its code point, and that command name has the same class; every command name has
// its row's class. The fixed rows and listed commands that take precedence are the exceptions.
TEST(MathClassTable, EverySymbolRowRoundTrips) {
  const auto rows = testing::data_rows("math_symbols.tsv");
  // Without this lower bound an empty or truncated list would let the loops below pass without
  // checking much.
  ASSERT_GT(rows.size(), 2000u);
  // Characters whose class differs from what their row would give. They override only the lookup
  // by character.
  const std::map<char32_t, MathClassPair> fixed_chars = {{U'!', kClose},
                                                         {U'\u221A', kOrd},
                                                         {U'\u221B', kOpen},
                                                         {U'\u221C', kOpen},
                                                         {U'\u27CC', kOpen}};
  // Command names that override their row in the same way, but only in the lookup by name. The two
  // maps are separate because the answers can differ: the character U+221A is expected to be
  // Ordinary, while the command `sqrt` is Opening.
  const std::map<std::string, MathClassPair> listed_commands = {
      {"bigtriangledown", kBin}, {"sqrt", kOpen},         {"cuberoot", kOpen},
      {"fourthroot", kOpen},     {"longdivision", kOpen}, {"mathexclam", kClose}};

  std::map<char32_t, std::pair<std::string, MathClassPair>> last_of_code_point;
  std::set<std::string> names;
  for (const auto& row : rows) {
    // Must come before the indexing below: the columns are code point, command name, class and
    // role.
    ASSERT_EQ(row.size(), 4u);
    // The code point is written in hexadecimal without needing a prefix, so `2264` would be read
    // as U+2264. Text that does not start with a number makes `stoul` throw.
    const auto cp = static_cast<char32_t>(std::stoul(row[0], nullptr, 16));
    const MathClassPair expected = class_named(row[2], row[3]);
    // Assignment through `operator[]` replaces an earlier row of the same code point, which is how
    // the last one wins. `insert` would keep the first.
    last_of_code_point[cp] = {row[1], expected};
    // Several names may share a code point, but a name may occur only once, since a lookup by name
    // can give only one answer.
    EXPECT_TRUE(names.insert(row[1]).second) << row[1] << " is listed twice";

    const auto listed = listed_commands.find(row[1]);
    EXPECT_EQ(math::command_class(row[1]),
              listed != listed_commands.end() ? listed->second : expected)
        << row[1];
  }
  // Runs after the whole list has been read, because a later row can still change the expected
  // class of a character.
  for (const auto& [cp, named] : last_of_code_point) {
    const auto fixed = fixed_chars.find(cp);
    const auto by_char = math::char_class(cp);
    EXPECT_EQ(by_char, fixed != fixed_chars.end() ? fixed->second : named.second)
        << std::hex << static_cast<std::uint32_t>(cp);
    // The two lookups are compared only if neither has an override, since an override on one side
    // may make them differ.
    if (fixed == fixed_chars.end() && !listed_commands.contains(named.first)) {
      EXPECT_EQ(math::command_class(named.first), by_char) << named.first;
    }
  }
}

TEST(MathClassTable, CharactersOutsideTheTable) {
  // Letters, digits and the other characters here have no entry, so the lookup gives `nullopt` and
  // not Ordinary. The Ordinary class appears only when atoms are made, as for `x` in
  // `WordIsOneAtomPerCharacter`.
  for (char32_t c : {U'a', U'Z', U'0', U'9', U' ', U'"', U'\'', U'^', U'_', U'`', U'~', U'\0',
                     U'\U0010FFFF', U'\u00E9'}) {
    EXPECT_EQ(math::char_class(c), std::nullopt) << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(math::char_class(U'*'), kBin);
  EXPECT_EQ(math::char_class(U'-'), kBin);
  EXPECT_EQ(math::char_class(U'('), kOpenDelim);
  EXPECT_EQ(math::char_class(U'|'), kMiddle);
  EXPECT_EQ(math::char_class(U','), P(FenceRole::None, MathClass::Punctuation));
  // This code point lies above U+FFFF, so it would be lost if the lookup cut characters down to 16
  // bits.
  EXPECT_EQ(math::char_class(U'\U0001D400'), kOrd) << "mathematical bold capital A";
}

TEST(MathClassTable, CommandNames) {
  // Names are passed without their backslash, so `{` stands for `\{`. Matching is by whole name
  // and respects case: `sin` is an operator, but `Sin` and `sinx` are unknown, and so is the empty
  // name.
  const std::vector<std::pair<std::string, std::optional<MathClassPair>>> cases = {
      {"{", kOpenDelim},      {"|", kMiddle},
      {"}", kCloseDelim},     {"lvert", kOpenDelim},
      {"rVert", kCloseDelim}, {"vert", kMiddle},
      {"Vert", kMiddle},      {"sqrt", kOpen},
      {"sin", kOp},           {"Pr", kOp},
      {"operatorname", kOp},  {"sum", kOp},
      {"mathrel", kRel},      {"leq", kRel},
      {"to", kRel},           {"mathinner", kInner},
      {"lparen", kOpenDelim}, {"rangle", kCloseDelim},
      {"Sin", std::nullopt},  {"", std::nullopt},
      {"sinx", std::nullopt}, {"notacommand", std::nullopt},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(math::command_class(name), expected) << name;
}

TEST(MathClassAtoms, WordIsOneAtomPerCharacter) {
  // The leading space moves the word to offset 1, which shows that atom ranges count from the
  // start of the tree and not of the token. Offsets are bytes: the relation sign takes three, so
  // its atom is 4 to 7 and the `!` after it starts at 7.
  const auto r = testing::root({tok(K::WHITESPACE, " "), tok(K::WORD, "x+y\xE2\x89\xA4!")});
  const tree::SyntaxToken word = r.child_at(1).token();
  const std::vector<MathAtom> expected = {{1, 2, MathClass::Ordinary, FenceRole::None},
                                          {2, 3, MathClass::Binary, FenceRole::None},
                                          {3, 4, MathClass::Ordinary, FenceRole::None},
                                          {4, 7, MathClass::Relation, FenceRole::None},
                                          {7, 8, MathClass::Closing, FenceRole::None}};
  EXPECT_EQ(all_atoms(word), expected);
}

TEST(MathClassAtoms, MalformedTextGivesOneOrdinaryAtomPerByte) {
  // `FF` can never occur in UTF-8, and `E2 89` is the start of a three-byte sequence without its
  // last byte. The incomplete pair must not be joined into one atom or read past the end of the
  // token.
  const auto r = testing::root({tok(K::WORD, "\xFF\xE2\x89")});
  const auto atoms = all_atoms(r.child_at(0).token());
  // Stops the test before the loop would index atoms that do not exist.
  ASSERT_EQ(atoms.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(atoms[i].start, i);
    EXPECT_EQ(atoms[i].end, i + 1);
    EXPECT_EQ(pair_of(atoms[i]), kOrd);
  }
}

TEST(MathClassAtoms, OtherTokensAreOneAtom) {
  struct Case {
    K kind;
    const char* text;
    MathClassPair expected;
  };
  // Unlike a `WORD`, these tokens are not split: `<=` in an `ERROR` token is one Ordinary atom
  // although `<` alone is a relation. An `ERROR` token holding a single known character does take
  // that character's class, as U+221B shows. An unknown command such as `\nosuchsymbol` becomes
  // Ordinary here, where `command_class` would give `nullopt`.
  const Case cases[] = {
      {K::CONTROL_SYMBOL, "\\{", kOpenDelim},
      {K::CONTROL_SYMBOL, "\\|", kMiddle},
      {K::CONTROL_SYMBOL, "\\}", kCloseDelim},
      {K::CONTROL_WORD, "\\lvert", kOpenDelim},
      {K::CONTROL_WORD, "\\vert", kMiddle},
      {K::CONTROL_WORD, "\\sqrt", kOpen},
      {K::CONTROL_WORD, "\\sin", kOp},
      {K::CONTROL_WORD, "\\alpha", kOrd},
      {K::CONTROL_WORD, "\\nosuchsymbol", kOrd},
      {K::L_BRACKET, "[", kOpenDelim},
      {K::R_BRACKET, "]", kCloseDelim},
      {K::AMPERSAND, "&", kOrd},
      {K::ERROR, "<=", kOrd},
      {K::ERROR, "\xE2\x88\x9B", kOpen},
      {K::ERROR, "\xFF", kOrd},
  };
  for (const Case& c : cases) {
    // Two spaces put the token at offset 2. The end is then 2 plus the size in bytes, so `\{` ends
    // at 4 and the three-byte U+221B at 5.
    const auto r = testing::root({tok(K::WHITESPACE, "  "), tok(c.kind, c.text)});
    const auto atoms = all_atoms(r.child_at(1).token());
    ASSERT_EQ(atoms.size(), 1u) << c.text;
    EXPECT_EQ(atoms[0].start, 2u);
    EXPECT_EQ(atoms[0].end, 2u + std::string_view(c.text).size());
    EXPECT_EQ(pair_of(atoms[0]), c.expected) << c.text;
  }
}

TEST(MathClassAtoms, NodesAreOneAtomOverTheirRange) {
  // Wraps the elements in brace tokens, as a `GROUP` node expects them. The elements are taken by
  // value so that they can be moved into the new list.
  const auto group = [](std::vector<testing::El> inner) {
    std::vector<testing::El> children{tok(K::L_BRACE, "{")};
    for (auto& e : inner)
      children.push_back(std::move(e));
    children.push_back(tok(K::R_BRACE, "}"));
    return node(K::GROUP, std::move(children));
  };
  // `\name{over}{base}` with one word in each argument.
  const auto stacked = [&group](const char* name, const char* over, const char* base) {
    return node(K::COMMAND, {tok(K::CONTROL_WORD, name), group({tok(K::WORD, over)}),
                             group({tok(K::WORD, base)})});
  };
  struct Case {
    // Only a label for failure messages; the tree under test comes from `element`.
    const char* what;
    testing::El element;
    MathClassPair expected;
  };
  // A scripted node takes the class of its base, and of a longer word only the first character
  // counts: `<x` with a superscript is a relation. Brace groups, `\left...\right` pairs and
  // environments are Inner whatever they hold, so a group around `+` is not binary. Text and
  // inline math stay Ordinary, even with `<` inside. For `\overset` the base must give exactly one
  // atom, so `a=b`, with three, falls back to Ordinary.
  const Case cases[] = {
      {"\\mathrel{\\star}",
       node(K::COMMAND, {tok(K::CONTROL_WORD, "\\mathrel"),
                         node(K::ARGUMENT, {group({tok(K::CONTROL_WORD, "\\star")})})}),
       kRel},
      {"command without a name token", node(K::COMMAND, {tok(K::WORD, "x")}), kOrd},
      {"\\stackrel{d}{=}", stacked("\\stackrel", "d", "="), kRel},
      {"\\xrightarrow[a]{b}",
       node(K::COMMAND,
            {tok(K::CONTROL_WORD, "\\xrightarrow"),
             node(K::OPTIONAL, {tok(K::L_BRACKET, "["), tok(K::WORD, "a"), tok(K::R_BRACKET, "]")}),
             group({tok(K::WORD, "b")})}),
       kRel},
      // A stacked symbol takes the class of its base, the last argument, when that is one
      // relation or binary operator; anything else is ordinary.
      {"\\overset{x}{=}", stacked("\\overset", "x", "="), kRel},
      {"\\underset{n}{ \\to } in argument nodes",
       node(K::COMMAND,
            {tok(K::CONTROL_WORD, "\\underset"), node(K::ARGUMENT, {group({tok(K::WORD, "n")})}),
             node(K::ARGUMENT,
                  {group({tok(K::WHITESPACE, " "), node(K::COMMAND, {tok(K::CONTROL_WORD, "\\to")}),
                          tok(K::WHITESPACE, " ")})})}),
       kRel},
      {"\\overset{*}{+}", stacked("\\overset", "*", "+"), kBin},
      {"\\overset{=}{x}: the base decides", stacked("\\overset", "=", "x"), kOrd},
      {"\\overset{x}{a=b}: more than one atom", stacked("\\overset", "x", "a=b"), kOrd},
      {"\\overset{x}{(}: neither relation nor binary", stacked("\\overset", "x", "("), kOrd},
      {"\\overset without arguments", node(K::COMMAND, {tok(K::CONTROL_WORD, "\\overset")}), kOrd},
      {"\\sum_{i=1}^n",
       node(K::SCRIPTED,
            {node(K::COMMAND, {tok(K::CONTROL_WORD, "\\sum")}),
             node(K::SUBSCRIPT, {tok(K::UNDERSCORE, "_"), group({tok(K::WORD, "i=1")})}),
             node(K::SUPERSCRIPT, {tok(K::CARET, "^"), tok(K::WORD, "n")})}),
       kOp},
      {"x^2",
       node(K::SCRIPTED,
            {tok(K::WORD, "x"), node(K::SUPERSCRIPT, {tok(K::CARET, "^"), tok(K::WORD, "2")})}),
       kOrd},
      {"<^2, the base's first character",
       node(K::SCRIPTED,
            {tok(K::WORD, "<x"), node(K::SUPERSCRIPT, {tok(K::CARET, "^"), tok(K::WORD, "2")})}),
       kRel},
      {"{\\sum_i}^n: a scripted base of a scripted node",
       node(K::SCRIPTED,
            {node(K::SCRIPTED, {tok(K::CONTROL_WORD, "\\int"),
                                node(K::SUBSCRIPT, {tok(K::UNDERSCORE, "_"), tok(K::WORD, "i")})}),
             node(K::SUPERSCRIPT, {tok(K::CARET, "^"), tok(K::WORD, "n")})}),
       kOp},
      {"script without a base",
       node(K::SCRIPTED, {node(K::SUPERSCRIPT, {tok(K::CARET, "^"), tok(K::WORD, "n")})}), kOrd},
      {"\\left( x \\right)",
       node(K::LEFT_RIGHT, {tok(K::CONTROL_WORD, "\\left"), tok(K::WORD, "("), tok(K::WORD, "x"),
                            tok(K::CONTROL_WORD, "\\right"), tok(K::WORD, ")")}),
       kInner},
      {"brace group", group({tok(K::WORD, "+")}), kInner},
      {"environment", node(K::ENVIRONMENT, {node(K::BEGIN, {tok(K::CONTROL_WORD, "\\begin")})}),
       kInner},
      {"text", node(K::TEXT, {tok(K::WORD, "<")}), kOrd},
      {"inline math", node(K::INLINE_MATH, {tok(K::DOLLAR, "$"), tok(K::DOLLAR, "$")}), kOrd},
  };
  for (const Case& c : cases) {
    const auto r = testing::root({tok(K::WHITESPACE, " "), c.element});
    // The whitespace at offset 0 is a token, so the first node is the element under test and
    // starts at 1.
    const tree::SyntaxNode n = testing::first(r);
    const auto atoms = all_atoms(n);
    // A count of one shows that the walk does not descend into the children of the node it was
    // given.
    ASSERT_EQ(atoms.size(), 1u) << c.what;
    EXPECT_EQ(atoms[0].start, 1u) << c.what;
    // The end is read from the node, since the hand-built trees have no source string to measure.
    EXPECT_EQ(atoms[0].end, n.text_range().end()) << c.what;
    EXPECT_EQ(pair_of(atoms[0]), c.expected) << c.what;
  }
}

} // namespace
} // namespace quorvel::semantic
