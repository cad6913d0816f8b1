/*
 * Checks how the bytes of a LaTeX text are assigned a domain: text, math or unspecified. Several
 * tests parse a source, compute a list of ranges from its tree and look up single offsets found by
 * searching for a piece of the source. Others build small trees by hand to check how argument
 * groups are matched with a command's specs, or fill a range list directly. Signatures of the
 * document take precedence over the built-in ones.
 */
#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "semantic/domains.hpp"
#include "support/tree_dsl.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::semantic {
namespace {

using syntax::SyntaxKind;
using testing::node;
using testing::tok;
using K = SyntaxKind;
using D = DomainCode;

// Offsets found in text are valid in output's tree because output was parsed from that same text.
struct Parsed {
  std::string text;
  parser::ParseOutput output;
};

Parsed parse(std::string text) {
  const declarations::ParseDeclarations declarations;
  auto output = parser::parse(text, declarations, parser::ParseFlags{});
  return {std::move(text), std::move(output)};
}

// The domain at the first byte of the `n`-th occurrence (from 0) of `needle`.
D domain_at(const Parsed& p, const RangeDomains& domains, std::string_view needle,
            std::size_t n = 0) {
  // The search restarts one byte after the last hit, so overlapping occurrences count too.
  std::size_t at = p.text.find(needle);
  for (std::size_t i = 0; i < n && at != std::string::npos; ++i)
    at = p.text.find(needle, at + 1);
  EXPECT_NE(at, std::string::npos) << needle;
  return domains.at(static_cast<std::uint32_t>(at));
}

TEST(ArgumentDomains, MathTextAndUnspecified) {
  const Parsed p = parse("a $\\text{b} + \\label{k} \\zzq{z} c$ d \\begin{center}e\\end{center}");
  // The empty document signatures leave the built-in ones in force, so \text still gives its
  // argument the text domain.
  const RangeDomains domains = argument_domains(p.output.syntax(), SignatureDb());
  struct Case {
    std::string_view needle;
    std::size_t n;
    D expected;
  };
  const Case cases[] = {
      {"a", 0, D::Text}, // running text
      {"$", 0, D::Text}, // the dollar signs keep the surrounding domain
      {"$", 1, D::Text},
      {"\\text", 0, D::Math}, // the command itself lies in the math
      {"{b}", 0, D::Text},    // its argument's braces take the declared domain
      {"b}", 0, D::Text},
      {"+", 0, D::Math},
      {"{k}", 0, D::Unspecified}, // \label declares no domain for its argument
      {"k}", 0, D::Unspecified},
      {"{z}", 0, D::Unspecified}, // a command without any signature
      {" c", 0, D::Math},
      {" d", 0, D::Text},
      {"center", 0, D::Unspecified}, // the name group of \begin
      {"e\\end", 0, D::Text},        // the body of the environment
      {"center", 1, D::Unspecified}, // the name group of \end
  };
  for (const Case& c : cases)
    EXPECT_EQ(domain_at(p, domains, c.needle, c.n), c.expected) << c.needle << " #" << c.n;
  // Invariants of the list: ordered, non-empty, and merged where neighbours agree.
  const auto ranges = domains.ranges();
  ASSERT_FALSE(ranges.empty());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_LT(ranges[i].start, ranges[i].end);
    if (i == 0) continue;
    EXPECT_LE(ranges[i - 1].end, ranges[i].start);
    EXPECT_FALSE(ranges[i - 1].end == ranges[i].start && ranges[i - 1].domain == ranges[i].domain);
  }
  // The list runs to the last byte, the closing brace of \end{center}.
  EXPECT_EQ(ranges.back().end, p.text.size());
}

TEST(ArgumentDomains, DocumentSignaturesComeFirst) {
  // The document's own \text takes math, and its \foo takes text after an optional argument.
  const auto command = [](ArgList args) {
    CommandSignature sig;
    sig.args = std::move(args);
    return sig;
  };
  // The document's \text declares math, against the text domain of the built-in one, so the
  // lookups below show which signature was used.
  SignatureDb document;
  document.insert_command(tree::CompactString("text"),
                          command({ArgSpec::req(ContentKind::Opaque, ArgDomain::Math)}));
  document.insert_command(tree::CompactString("foo"),
                          command({ArgSpec::opt(ContentKind::Opaque, ArgDomain::Math),
                                   ArgSpec::req(ContentKind::Opaque, ArgDomain::Text)}));
  const Parsed p = parse("\\text{a} \\foo{b} \\foo[c]{d}");
  const RangeDomains domains = argument_domains(p.output.syntax(), document);
  EXPECT_EQ(domain_at(p, domains, "a"), D::Math);
  EXPECT_EQ(domain_at(p, domains, "b"), D::Text); // the optional argument is left out
  EXPECT_EQ(domain_at(p, domains, "c"), D::Math);
  EXPECT_EQ(domain_at(p, domains, "d"), D::Text);
}

TEST(ArgumentDomains, DocumentDefinitionsShadowBuiltIns) {
  // \text defined by the document has a plain argument: no domain, so neither text nor math.
  const Parsed p = parse("\\renewcommand{\\text}[1]{#1}\n$\\text{a} \\mbox{b}$");
  // Called without signatures, the function takes the document's definitions from the tree itself.
  // \text is now the document's, while \mbox, not redefined, keeps its built-in text domain.
  const RangeDomains domains = argument_domains(p.output.syntax());
  EXPECT_EQ(domain_at(p, domains, "{a}"), D::Unspecified);
  EXPECT_EQ(domain_at(p, domains, "{b}"), D::Text);
  EXPECT_EQ(domain_at(p, domains, "\\mbox"), D::Math);
}

TEST(ArgumentDomainCodes, MatchingAndVerbatimArguments) {
  const auto req = [](ArgDomain d, bool verbatim = false) {
    return ArgSpec::req(ContentKind::Opaque, d, verbatim);
  };
  const auto opt = [](ArgDomain d) { return ArgSpec::opt(ContentKind::Opaque, d); };
  const auto group = node(K::GROUP, {tok(K::L_BRACE, "{"), tok(K::R_BRACE, "}")});
  const auto optional = node(K::OPTIONAL, {tok(K::L_BRACKET, "["), tok(K::R_BRACKET, "]")});
  const auto verb = tok(K::VERB, "{v}");
  struct Case {
    const char* what;
    std::vector<testing::El> children;
    std::optional<std::vector<ArgSpec>> specs;
    std::vector<DomainCode> codes;
  };
  // Groups are matched with specs from left to right, and each group gives one code, while a
  // verbatim token gives none. With specs math and text, a verbatim {v} uses up the verbatim math
  // spec and the group gets text; with |v| the spec stays and the group gets math.
  const Case cases[] = {
      {"no specs: one unspecified code per group",
       {group, optional, group},
       std::nullopt,
       {D::Unspecified, D::Unspecified, D::Unspecified}},
      {"an optional spec is passed over",
       {group},
       std::vector<ArgSpec>{opt(ArgDomain::Math), req(ArgDomain::Text)},
       {D::Text}},
      {"a required brace spec stops a bracket group without moving on",
       {optional, group},
       std::vector<ArgSpec>{req(ArgDomain::Text)},
       {D::Unspecified, D::Text}},
      {"groups past the specs are unspecified",
       {group, group},
       std::vector<ArgSpec>{req(ArgDomain::Math)},
       {D::Math, D::Unspecified}},
      {"a braced verbatim argument uses up the verbatim spec",
       {verb, group},
       std::vector<ArgSpec>{req(ArgDomain::Math, true), req(ArgDomain::Text)},
       {D::Text}},
      {"a verbatim argument does not use up a required plain spec",
       {verb, group},
       std::vector<ArgSpec>{req(ArgDomain::Text), req(ArgDomain::Math, true)},
       {D::Text}},
      {"a delimited verbatim argument uses up nothing",
       {tok(K::VERB, "|v|"), group},
       std::vector<ArgSpec>{req(ArgDomain::Math, true), req(ArgDomain::Text)},
       {D::Math}},
  };
  for (const Case& c : cases) {
    // Every case lists only the arguments, so the command's own control word goes in front.
    std::vector<testing::El> children{tok(K::CONTROL_WORD, "\\x")};
    children.insert(children.end(), c.children.begin(), c.children.end());
    const auto root = testing::root({node(K::COMMAND, children)});
    // No specs at all is kept apart from a list of specs. The span only views the vector in c,
    // which outlives the call.
    std::optional<std::span<const ArgSpec>> specs;
    if (c.specs) specs = std::span<const ArgSpec>(*c.specs);
    EXPECT_EQ(argument_domain_codes(testing::first(root), specs), c.codes) << c.what;
  }
}

TEST(BeginEnvironmentName, BracedTextOnly) {
  // The tokens are wrapped in the name group of a \begin command, so each call varies only what
  // stands in that group.
  const auto name_group = [](std::vector<testing::El> tokens) {
    return testing::root({node(
        K::BEGIN, {tok(K::CONTROL_WORD, "\\begin"), node(K::NAME_GROUP, std::move(tokens))})});
  };
  EXPECT_EQ(begin_environment_name(testing::first(
                name_group({tok(K::L_BRACE, "{"), tok(K::WORD, "a b"), tok(K::R_BRACE, "}")}))),
            "a b");
  // Empty braces give an empty name, which differs from the nullopt of a group that is not closed
  // or is absent.
  EXPECT_EQ(begin_environment_name(
                testing::first(name_group({tok(K::L_BRACE, "{"), tok(K::R_BRACE, "}")}))),
            "");
  EXPECT_EQ(
      begin_environment_name(testing::first(name_group({tok(K::L_BRACE, "{"), tok(K::WORD, "a")}))),
      std::nullopt);
  EXPECT_EQ(begin_environment_name(
                testing::first(testing::root({node(K::BEGIN, {tok(K::CONTROL_WORD, "\\beq")})}))),
            std::nullopt);
}

TEST(RangeDomains, LookupAtBoundaries) {
  RangeDomains domains;
  EXPECT_EQ(domains.at(0), D::Unspecified);
  // Ranges have to be recorded from left to right. The first two merge into 2 to 6; the one from
  // 11 to 14 starts before the last end, 12, and is dropped whole rather than cut to 12 to 14.
  domains.record(2, 4, D::Text);
  domains.record(4, 6, D::Text); // touching, same domain: merged
  domains.record(6, 8, D::Math);
  domains.record(10, 12, D::Text);
  domains.record(12, 12, D::Math); // empty: ignored
  domains.record(11, 14, D::Math); // reaching back: ignored
  EXPECT_EQ(std::vector<DomainRange>(domains.ranges().begin(), domains.ranges().end()),
            (std::vector<DomainRange>{{2, 6, D::Text}, {6, 8, D::Math}, {10, 12, D::Text}}));
  // The end of a range is outside it: 6 already belongs to the math range, 8 falls in the gap, and
  // 12 stays unspecified because the late record was dropped.
  const std::pair<std::uint32_t, D> probes[] = {
      {0, D::Unspecified}, {2, D::Text},        {5, D::Text},  {6, D::Math},
      {8, D::Unspecified}, {9, D::Unspecified}, {11, D::Text}, {12, D::Unspecified},
  };
  for (const auto& [offset, expected] : probes)
    EXPECT_EQ(domains.at(offset), expected) << offset;
}

TEST(ArgumentDomains, EmptyAndDeepDocuments) {
  const Parsed empty = parse("");
  const RangeDomains none = argument_domains(empty.output.syntax(), SignatureDb());
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.at(0), D::Unspecified);

  // Deep nesting must not exhaust the stack.
  const std::size_t depth = 200000;
  // The dollar sign is at 0 and the braces fill 1 to 200000, so x is at 200001, which is depth +
  // 1. Plain braces inherit the domain around them, so it is math.
  const Parsed deep = parse("$" + std::string(depth, '{') + "x" + std::string(depth, '}') + "$");
  const RangeDomains domains = argument_domains(deep.output.syntax(), SignatureDb());
  EXPECT_EQ(domains.at(static_cast<std::uint32_t>(depth + 1)), D::Math);
  EXPECT_EQ(domains.at(0), D::Text);
}

} // namespace
} // namespace quorvel::semantic
