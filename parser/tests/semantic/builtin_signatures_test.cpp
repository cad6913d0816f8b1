#include "data/embedded.hpp"
#include "semantic/signature.hpp"
#include "semantic/signature_document.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::semantic {
namespace {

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

std::vector<ArgSpec> args_of(const ArgList& list) {
  return {list.begin(), list.end()};
}

TEST(BuiltinSignatures, EmbeddedDocumentReadsCleanly) {
  SignatureDocument doc = read_signature_document(data::signatures_json());
  EXPECT_EQ(doc.error, "");
  ASSERT_TRUE(doc.db.has_value());
}

TEST(BuiltinSignatures, CountsAndEmptyAuxiliaryMaps) {
  const SignatureDb& db = SignatureDb::builtin();
  EXPECT_EQ(db.commands().size(), 158u);
  EXPECT_EQ(db.environments().size(), 102u);
  EXPECT_TRUE(db.command_origins().empty());
  EXPECT_TRUE(db.environment_origins().empty());
  EXPECT_TRUE(db.begin_delimiters().empty());
  EXPECT_TRUE(db.end_delimiters().empty());
  EXPECT_TRUE(db.declared_environments().empty());
  EXPECT_EQ(&db, &SignatureDb::builtin()) << "built once and shared";
}

TEST(BuiltinSignatures, RequiredExactlyWhenBraceGroup) {
  const SignatureDb& db = SignatureDb::builtin();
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
  CommandSignature expected{.args = s.args,
                            .sectioning = 2,
                            .verbatim = false,
                            .verbatim_delimited = false,
                            .rule = false,
                            .is_inline = false,
                            .block = false,
                            .citation = std::nullopt};
  EXPECT_EQ(s, expected) << "every other flag clear";
  EXPECT_EQ(builtin_command("part").sectioning, 0);
  EXPECT_EQ(builtin_command("subparagraph").sectioning, 6);
}

TEST(BuiltinSignatures, VerbatimCommands) {
  const CommandSignature& verb = builtin_command("verb");
  EXPECT_TRUE(verb.args.empty());
  EXPECT_TRUE(verb.verbatim);
  EXPECT_TRUE(verb.verbatim_delimited);
  const CommandSignature& path = builtin_command("path");
  EXPECT_TRUE(path.verbatim);
  EXPECT_FALSE(path.verbatim_delimited);
  // The lexer relies on these.
  for (std::string_view name : {"verb", "verb*", "lstinline", "mintinline", "url"}) {
    EXPECT_TRUE(builtin_command(name).verbatim && builtin_command(name).verbatim_delimited) << name;
  }
  for (std::string_view name : {"CharacterTable", "path", "code"}) {
    EXPECT_TRUE(builtin_command(name).verbatim && !builtin_command(name).verbatim_delimited)
        << name;
  }
}

TEST(BuiltinSignatures, Href) {
  const CommandSignature& href = builtin_command("href");
  EXPECT_EQ(args_of(href.args), (std::vector<ArgSpec>{
                                    ArgSpec::opt(ContentKind::Keyval),
                                    ArgSpec::req(ContentKind::Opaque, ArgDomain::Unknown, true),
                                    ArgSpec::req(),
                                }));
  EXPECT_FALSE(href.verbatim);
}

TEST(BuiltinSignatures, Citations) {
  const CommandSignature& cite = builtin_command("cite");
  EXPECT_EQ(cite.citation, CitationStyle::Ambiguous);
  EXPECT_TRUE(cite.is_inline);
  EXPECT_EQ(args_of(cite.args),
            (std::vector<ArgSpec>{ArgSpec::opt(), ArgSpec::req(ContentKind::TokenList)}));

  const CommandSignature& citeyear = builtin_command("citeyear");
  EXPECT_EQ(citeyear.citation, CitationStyle::Ambiguous);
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
  const EnvironmentSignature& frame = builtin_environment("frame");
  EXPECT_EQ(frame.outline, OutlineKind::Frame);
  EXPECT_TRUE(frame.label_key);
  EXPECT_TRUE(builtin_environment("document").no_indent);
  EXPECT_TRUE(builtin_environment("itemize").list);
  EXPECT_TRUE(builtin_environment("minipage").caption_container);
  EXPECT_TRUE(builtin_environment("macrocode").code);
  EXPECT_TRUE(builtin_environment("tikzpicture").statement_body);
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
  for (std::string_view name : {"macro", "function", "variable"}) {
    EXPECT_TRUE(builtin_environment(name).verbatim_arg) << name;
    EXPECT_FALSE(builtin_environment(name).verbatim_body) << name;
  }
}

} // namespace
} // namespace quorvel::semantic
