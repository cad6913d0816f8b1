/*
 * Checks the compiled signature tables, first as a whole and then by example. The whole-table test
 * reads data/signatures.json at run time and compares it with the compiled entries in both
 * directions, names and signatures alike. The later tests look up single commands and environments
 * and pin the arguments and flags expected of them, including those the lexer relies on. Lookups
 * go through two helpers that record a failure for a missing name and still return a usable
 * signature.
 */
#include "semantic/signature.hpp"
#include "semantic/signature_document.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace quorvel::semantic {
namespace {

// For a known name the reference is to the table's own entry. A missing name fails the test but
// does not end it: the caller gets a default signature, which is static so that the reference
// outlives the call. Use this only for names that must exist.
const CommandSignature& builtin_command(std::string_view name) {
  const CommandSignature* sig = SignatureDb::builtin().command(name);
  EXPECT_NE(sig, nullptr) << name;
  static const CommandSignature kNone;
  return sig ? *sig : kNone;
}

const EnvironmentSignature& builtin_environment(std::string_view name) {
  const EnvironmentSignature* sig = SignatureDb::builtin().environment(name);
  EXPECT_NE(sig, nullptr) << name;
  static const EnvironmentSignature kNone;
  return sig ? *sig : kNone;
}

// Copies the list into a vector, so that a test can compare it with a literal one, element by
// element and in order.
std::vector<ArgSpec> args_of(const ArgList& list) {
  return {list.begin(), list.end()};
}

// data/signatures.json read by the document reader, the path the compiled tables are built by.
SignatureDb document_db() {
  // Binary mode keeps the bytes as they are on disk, without line-end translation on platforms
  // that do it.
  std::ifstream in(std::string(QUORVEL_DATA_DIR) + "/signatures.json", std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them this line would
  // declare a function named `text`.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SignatureDocument doc = read_signature_document(text);
  EXPECT_EQ(doc.error, "");
  // With no database in the result, an empty one is returned, so the caller's comparison fails on
  // the sizes instead of reading a value that is not there.
  return doc.db ? std::move(*doc.db) : SignatureDb();
}

// Every entry of one compiled table against the map the reader gives: the same names, the same
// signatures, names in byte order; a name one byte off any entry's is found only when it is an
// entry itself.
template <class Signature, class Map, class Find>
void expect_same_entries(const BuiltinEntries<Signature>& compiled, const Map& read, Find find) {
  EXPECT_EQ(compiled.size(), read.size());
  // Collects all compiled names in the first loop; the second loop needs the full set to know
  // which near names are entries themselves.
  std::set<std::string> names;
  std::string previous;
  for (const auto& [name, signature] : compiled) {
    // The first entry has no predecessor, hence the test for an empty set. The comparison is
    // strict, so a name that occurs twice in a row fails as well.
    EXPECT_TRUE(names.empty() || previous < name) << "not in byte order: " << name;
    previous = std::string(name);
    names.insert(previous);
    const auto it = read.find(name);
    // Must be an ASSERT, since the next line dereferences the iterator. It leaves only this
    // helper, not the test that called it.
    ASSERT_NE(it, read.end()) << "not in the document: " << name;
    EXPECT_EQ(signature, it->second) << name;
    // Compares addresses, not values: the lookup has to return this very entry. That works only
    // because the loop binds by reference; a copied pair would have another address.
    EXPECT_EQ(find(name), &signature) << name;
  }
  for (const auto& [name, signature] : read) {
    const Signature* found = find(name.view());
    ASSERT_NE(found, nullptr) << "not compiled: " << name.view();
    EXPECT_EQ(*found, signature) << name.view();
    // For `verb` these are `verbx`, `verb*` and `ver`. `verb*` is an entry of its own and must be
    // found, while a near name outside the set must give null. This catches a lookup that accepts
    // a prefix or skips the final comparison of the name.
    for (const std::string& near :
         {name.str() + "x", name.str() + "*", name.str().substr(0, name.size() - 1)}) {
      EXPECT_EQ(find(near) != nullptr, names.count(near) == 1) << near;
    }
  }
  EXPECT_EQ(find(""), nullptr);
}

TEST(BuiltinSignatures, CompiledTablesMatchTheDocument) {
  const SignatureDb read = document_db();
  const BuiltinSignatures& builtin = SignatureDb::builtin();
  // The two sides are built from the same document, so an entry lost there would vanish from both
  // and go unnoticed by the comparison. The fixed counts catch that, and must be changed whenever
  // an entry is added or removed.
  EXPECT_EQ(builtin.commands().size(), 198u);
  EXPECT_EQ(builtin.environments().size(), 102u);
  // The tables for commands and environments have different types and lookup functions; the lambda
  // hides the latter, so one template checks both.
  expect_same_entries(builtin.commands(), read.commands(),
                      [&](std::string_view name) { return builtin.command(name); });
  expect_same_entries(builtin.environments(), read.environments(),
                      [&](std::string_view name) { return builtin.environment(name); });
}

// An argument states its kind and whether it is required separately. The equality tests both
// directions: a brace group marked optional fails, and so does any other kind marked required.
TEST(BuiltinSignatures, RequiredExactlyWhenBraceGroup) {
  const BuiltinSignatures& db = SignatureDb::builtin();
  auto check = [](std::string_view name, const ArgList& args) {
    for (const ArgSpec& a : args) {
      EXPECT_EQ(a.required, a.kind == ArgKind::Req) << name;
    }
  };
  for (const auto& [name, sig] : db.commands())
    check(name, sig.args);
  for (const auto& [name, sig] : db.environments())
    check(name, sig.args);
}

TEST(BuiltinSignatures, Section) {
  const CommandSignature& s = builtin_command("section");
  EXPECT_EQ(args_of(s.args), (std::vector<ArgSpec>{
                                 ArgSpec::opt(ContentKind::Opaque, ArgDomain::Text),
                                 ArgSpec::req(ContentKind::Prose, ArgDomain::Text),
                             }));
  // The arguments are copied from the entry, having been checked above, so a mismatch below can
  // only come from another field. Only the level is expected to be set.
  CommandSignature expected{.args = s.args,
                            .sectioning = 2,
                            .verbatim = false,
                            .verbatim_delimited = false,
                            .rule = false,
                            .is_inline = false,
                            .block = false,
                            .citation = std::nullopt};
  EXPECT_EQ(s, expected) << "every other flag clear";
  // Together with the 2 above, these pin the scale: 0 for `\part`, the outermost of the three, up
  // to 6 for `\subparagraph`.
  EXPECT_EQ(builtin_command("part").sectioning, 0);
  EXPECT_EQ(builtin_command("subparagraph").sectioning, 6);
}

TEST(BuiltinSignatures, VerbatimCommands) {
  const CommandSignature& verb = builtin_command("verb");
  EXPECT_TRUE(verb.args.empty());
  EXPECT_TRUE(verb.verbatim);
  EXPECT_TRUE(verb.verbatim_delimited);
  // The two flags are separate: `\path` is verbatim without being delimited, while `\verb` is
  // both.
  const CommandSignature& path = builtin_command("path");
  EXPECT_TRUE(path.verbatim);
  EXPECT_FALSE(path.verbatim_delimited);
  // hyperref's link text that is no link: read as `\url` reads it, in braces.
  const CommandSignature& nolinkurl = builtin_command("nolinkurl");
  EXPECT_TRUE(nolinkurl.verbatim);
  EXPECT_FALSE(nolinkurl.verbatim_delimited);
  // The lexer relies on these.
  for (std::string_view name : {"verb", "verb*", "lstinline", "mintinline", "url"}) {
    EXPECT_TRUE(builtin_command(name).verbatim && builtin_command(name).verbatim_delimited) << name;
  }
  for (std::string_view name : {"CharacterTable", "path", "code"}) {
    EXPECT_TRUE(builtin_command(name).verbatim && !builtin_command(name).verbatim_delimited)
        << name;
  }
}

// pythontex makes its inline commands for the families it always defines; those of its
// `usefamily` option exist only when a document asks for them, and names such as `\R` or `\js`
// are the document's own macros far more often, so they stay ordinary commands.
TEST(BuiltinSignatures, PythontexInlineCommands) {
  for (std::string_view name : {"py", "pyc", "pyb", "sympys", "pylabv", "pycon", "pyconc",
                                "sympyconv", "pylabcons", "pygment", "pythontexcustomc"}) {
    EXPECT_TRUE(builtin_command(name).verbatim && builtin_command(name).verbatim_delimited) << name;
  }
  // Console families have no `b` command.
  for (std::string_view name : {"pyconb", "R", "Rc", "js", "ruby", "julia", "sage", "bash"}) {
    // Asks the table directly, because builtin_command would record a failure for exactly the
    // absence that is wanted here.
    EXPECT_EQ(SignatureDb::builtin().command(name), nullptr) << name;
  }
}

TEST(BuiltinSignatures, Href) {
  const CommandSignature& href = builtin_command("href");
  EXPECT_EQ(args_of(href.args), (std::vector<ArgSpec>{
                                    ArgSpec::opt(ContentKind::Keyval),
                                    ArgSpec::req(ContentKind::Opaque, ArgDomain::Unknown, true),
                                    ArgSpec::req(),
                                }));
  // Only the address, the second argument, is opaque. The link text after it is an ordinary
  // argument, so the command as a whole must not be verbatim.
  EXPECT_FALSE(href.verbatim);
}

TEST(BuiltinSignatures, Citations) {
  const CommandSignature& cite = builtin_command("cite");
  // Ambiguous is a style of its own, not a missing one: `\cite` holds a value here, while
  // `\nocite` below, which prints nothing where it stands, holds none.
  EXPECT_EQ(cite.citation, CitationStyle::Ambiguous);
  EXPECT_TRUE(cite.is_inline);
  EXPECT_EQ(args_of(cite.args),
            (std::vector<ArgSpec>{ArgSpec::opt(), ArgSpec::req(ContentKind::TokenList)}));

  const CommandSignature& citeyear = builtin_command("citeyear");
  EXPECT_EQ(citeyear.citation, CitationStyle::Ambiguous);
  // Two optional arguments against the one of `\cite`, so both brackets in `\citeyear[see][p.
  // 2]{key}` belong to the command.
  EXPECT_EQ(args_of(citeyear.args), (std::vector<ArgSpec>{ArgSpec::opt(), ArgSpec::opt(),
                                                          ArgSpec::req(ContentKind::TokenList)}));

  const CommandSignature& nocite = builtin_command("nocite");
  EXPECT_FALSE(nocite.citation.has_value());
  EXPECT_FALSE(nocite.is_inline);

  EXPECT_EQ(builtin_command("citet").citation, CitationStyle::Textual);
  EXPECT_EQ(builtin_command("parencite").citation, CitationStyle::Postpositive);
}

TEST(BuiltinSignatures, Environments) {
  const EnvironmentSignature& alignat = builtin_environment("alignat");
  EXPECT_TRUE(alignat.math);
  EXPECT_TRUE(alignat.align);
  EXPECT_TRUE(alignat.args.empty());
  EXPECT_FALSE(alignat.block);

  EXPECT_EQ(builtin_environment("figure").outline, OutlineKind::Float);
  EXPECT_EQ(builtin_environment("lemma").outline, OutlineKind::Theorem);
  // One entry can carry several properties: a frame has an outline kind and also the label key
  // flag.
  const EnvironmentSignature& frame = builtin_environment("frame");
  EXPECT_EQ(frame.outline, OutlineKind::Frame);
  EXPECT_TRUE(frame.label_key);
  EXPECT_TRUE(builtin_environment("document").no_indent);
  EXPECT_TRUE(builtin_environment("itemize").list);
  EXPECT_TRUE(builtin_environment("minipage").caption_container);
  EXPECT_TRUE(builtin_environment("macrocode").code);
  EXPECT_TRUE(builtin_environment("tikzpicture").statement_body);
  // The order counts: the optional argument stands between the two required ones, as in
  // `\begin{tabular*}{8cm}[t]{ll}`.
  EXPECT_EQ(args_of(builtin_environment("tabular*").args),
            (std::vector<ArgSpec>{ArgSpec::req(), ArgSpec::opt(), ArgSpec::req()}));
  EXPECT_EQ(
      args_of(builtin_environment("tblr").args),
      (std::vector<ArgSpec>{ArgSpec::opt(ContentKind::Keyval), ArgSpec::req(ContentKind::Keyval)}));
}

TEST(BuiltinSignatures, EnvironmentsTheLexerReliesOn) {
  for (std::string_view name :
       {"verbatim", "verbatim*", "Verbatim", "Verbatim*", "alltt", "lstlisting", "minted",
        "codeexample", "oldcomments", "ltxcode", "ltxexample", "filecontents", "filecontents*",
        "Code", "CodeInput", "CodeOutput", "Sinput", "Soutput", "Scode"}) {
    EXPECT_TRUE(builtin_environment(name).verbatim_body) << name;
  }
  // In these only the argument is verbatim, so that a name such as `\a@b` can stand in it; the
  // body is read as ordinary text. Setting the body flag too would keep the documentation inside
  // from being parsed.
  for (std::string_view name : {"macro", "function", "variable"}) {
    EXPECT_TRUE(builtin_environment(name).verbatim_arg) << name;
    EXPECT_FALSE(builtin_environment(name).verbatim_body) << name;
  }
}

} // namespace
} // namespace quorvel::semantic
