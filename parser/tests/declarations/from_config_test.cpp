/*
 * Covers the tables that from_config accepts and what it makes of them. Commands end up only as
 * like targets, while environments fill a signature database with copied signatures and delimiter
 * maps. resolve does the conversion and the call for the tests, and the two map helpers turn the
 * results into sorted std::map values that compare with literals. Built-in signatures serve as the
 * reference for the copies.
 */
#include "declarations/from_config.hpp"
#include "declarations_fixture.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quorvel::declarations {
namespace {

using semantic::SignatureDb;
using testing::Cmd;
using testing::Env;
using testing::make_commands;
using testing::make_environments;

ResolvedDeclarations resolve(const std::vector<Cmd>& commands, const std::vector<Env>& envs) {
  auto result = from_config(make_commands(commands), make_environments(envs));
  // ADD_FAILURE records the message without leaving the function, so the test goes on with an
  // empty result instead of reading a value that is not there.
  if (!result) ADD_FAILURE() << result.error().message();
  return result ? std::move(*result) : ResolvedDeclarations{};
}

std::map<std::string, std::string> entries(const semantic::NameMap<tree::CompactString>& map) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : map)
    out.emplace(k.str(), v.str());
  return out;
}

std::map<std::string, std::string> like_targets(const ResolvedDeclarations& d) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : d.like_targets)
    out.emplace(k.str(), v.str());
  return out;
}

// Dereferences the lookup without a check, so the name must have a built-in signature.
const semantic::EnvironmentSignature& builtin_environment(std::string_view name) {
  return *SignatureDb::builtin().environment(name);
}

TEST(FromConfig, EmptyTablesDeclareNothing) {
  const auto result = from_config({}, {});
  ASSERT_TRUE(result.has_value());
  // The result must equal a default-constructed one, so empty input leaves no trace in any
  // compared member.
  EXPECT_EQ(*result, ResolvedDeclarations{});
  EXPECT_TRUE(result->signatures.environments().empty());
  EXPECT_TRUE(result->like_targets.empty());
}

TEST(FromConfig, CommandsRecordOnlyTheirLikeTarget) {
  // The targets include nocite and Citefullauthor, and my@c:i_te uses each of the extra characters
  // a command name may contain.
  const ResolvedDeclarations d = resolve(
      {{"myref", "ref"}, {"mycite", "nocite"}, {"my@c:i_te", "Citefullauthor"}, {"eq", "eqref"}},
      {});
  EXPECT_EQ(like_targets(d), (std::map<std::string, std::string>{{"eq", "eqref"},
                                                                 {"my@c:i_te", "Citefullauthor"},
                                                                 {"mycite", "nocite"},
                                                                 {"myref", "ref"}}));
  EXPECT_EQ(d.signatures.commands().size(), 0u) << "a declared command never gets a signature";
  EXPECT_TRUE(d.signatures.environments().empty());
  EXPECT_TRUE(d.signatures.begin_delimiters().empty());
  EXPECT_TRUE(d.signatures.declared_environments().empty());
  EXPECT_EQ(d.like_target("myref"), "ref");
  // like_target knows only declared names: the curated ref has no entry, and Myref differs from
  // myref in case.
  EXPECT_EQ(d.like_target("ref"), std::nullopt);
  EXPECT_EQ(d.like_target("Myref"), std::nullopt);
}

TEST(FromConfig, LikeCopiesTheBuiltinSignatureAndMarksTheName) {
  const ResolvedDeclarations d = resolve({}, {{"myeq", "equation", {}, {}},
                                              {"mylist", "itemize", {}, {}},
                                              {"mymini", "minipage", {}, {}},
                                              {"myverb", "verbatim", {}, {}}});
  const SignatureDb& db = d.signatures;
  ASSERT_EQ(db.environments().size(), 4u);
  const std::pair<const char*, const char*> declared[] = {
      {"myeq", "equation"}, {"mylist", "itemize"}, {"mymini", "minipage"}, {"myverb", "verbatim"}};
  for (const auto& [name, target] : declared) {
    ASSERT_NE(db.environment(name), nullptr) << name;
    // The copy has to match the built-in signature as a whole; the flags checked after the loop
    // only spot-check it.
    EXPECT_EQ(*db.environment(name), builtin_environment(target)) << name;
    EXPECT_TRUE(db.is_declared_environment(name)) << name;
    // A declared environment reports no origin, even though its signature was copied from a
    // built-in one.
    EXPECT_EQ(db.environment_origin(name), std::nullopt) << name;
  }
  EXPECT_TRUE(db.environment("myeq")->math);
  EXPECT_TRUE(db.environment("myverb")->verbatim_body)
      << "a verbatim target without delimiters is accepted";
  EXPECT_EQ(db.environment("mymini")->args.size(), 2u);
  EXPECT_TRUE(db.begin_delimiters().empty());
  EXPECT_TRUE(db.end_delimiters().empty());
  EXPECT_TRUE(db.commands().empty());
  EXPECT_TRUE(d.like_targets.empty());
}

TEST(FromConfig, DelimitersMapToTheirEnvironment) {
  // beginx and endx start like written-out delimiters but have no brace, so they pass as ordinary
  // control words. equation and align need no like, because their own names already have built-in
  // signatures.
  const ResolvedDeclarations d = resolve({}, {{"myeq", "equation", {"beq", "b@q"}, {"eeq"}},
                                              {"equation", {}, {"Beq_:"}, {"Eeq"}},
                                              {"align", {}, {"beginx"}, {"endx"}}});
  const SignatureDb& db = d.signatures;
  // Two spellings may open one environment: beq and b@q both lead to myeq. The key is the
  // delimiter, so a spelling can belong to one environment only.
  EXPECT_EQ(entries(db.begin_delimiters()),
            (std::map<std::string, std::string>{
                {"Beq_:", "equation"}, {"b@q", "myeq"}, {"beginx", "align"}, {"beq", "myeq"}}));
  EXPECT_EQ(entries(db.end_delimiters()),
            (std::map<std::string, std::string>{
                {"Eeq", "equation"}, {"eeq", "myeq"}, {"endx", "align"}}));
  EXPECT_EQ(db.begin_delimiter("beq"), "myeq");
  // Only the environment declared with `like` gets a signature; the built-in ones keep theirs.
  EXPECT_EQ(db.environments().size(), 1u);
  EXPECT_EQ(db.declared_environments().size(), 1u);
  EXPECT_TRUE(db.is_declared_environment("myeq"));
  // Adding delimiters to a built-in environment does not make it a declared one.
  EXPECT_FALSE(db.is_declared_environment("equation"));
}

TEST(FromConfig, EnvironmentNamesAreNotValidated) {
  // The length is given for the name with a NUL inside, since a plain literal would end at x. The
  // list also has a blank, an empty name, a backslash with a quote, a non-ASCII letter and a
  // leading digit; a command name with any of these would be rejected.
  const std::string odd_names[] = {"my env",          "",    "a\\b\"c", std::string("x\0y", 3),
                                   "\xC3\xA9quation", "2col"};
  std::vector<Env> envs;
  for (const std::string& n : odd_names)
    envs.push_back({n, "center", {}, {}});
  const ResolvedDeclarations d = resolve({}, envs);
  for (const std::string& n : odd_names) {
    EXPECT_TRUE(d.signatures.is_declared_environment(n)) << n;
  }
}

TEST(FromConfig, DeclaredSignatureShadowsTheBuiltinOneOfTheSameName) {
  const ResolvedDeclarations d = resolve({}, {{"equation", "align", {}, {}}});
  // The lookup considers the declared signatures as well as the built-in ones, and for a name
  // found in both the declared one must win, so equation now behaves like align.
  const semantic::EnvironmentSignature* sig =
      semantic::resolve_environment(d.signatures, "equation");
  ASSERT_NE(sig, nullptr);
  EXPECT_TRUE(sig->align);
  EXPECT_EQ(*sig, builtin_environment("align"));
}

TEST(FromConfig, CommandsAndEnvironmentsTogether) {
  // Valid entries in both tables must not disturb each other: the command shows up as a like
  // target and the two delimiters in their own maps.
  const ResolvedDeclarations d =
      resolve({{"myref", "cref"}}, {{"myeq", "equation", {"beq"}, {"eeq"}}});
  EXPECT_EQ(d.like_target("myref"), "cref");
  EXPECT_EQ(d.signatures.begin_delimiter("beq"), "myeq");
  EXPECT_EQ(d.signatures.end_delimiter("eeq"), "myeq");
}

} // namespace
} // namespace quorvel::declarations
