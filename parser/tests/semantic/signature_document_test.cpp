/*
 * Checks that JSON text describing commands and environments becomes a SignatureDb, and that
 * faulty text is turned down with a telling message. read_signature_document hands back an
 * optional database and an error string. Good input goes through read_ok, which expects the error
 * to be empty, while the table of bad input calls the reader directly and looks for a missing
 * database and a given piece of the error. load_signature_document returns the database itself and
 * reports a fault as an internal error.
 */
#include "internal_error_matchers.hpp"
#include "semantic/signature_document.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::semantic {
namespace {

// A failure is recorded together with the text but does not stop the test: without a database a
// default-built one is returned and the caller's checks go on.
SignatureDb read_ok(std::string_view text) {
  SignatureDocument doc = read_signature_document(text);
  EXPECT_EQ(doc.error, "") << text;
  return doc.db ? std::move(*doc.db) : SignatureDb();
}

TEST(SignatureDocument, RootWithoutEnvironmentsLoads) {
  // `_comment` takes a value of arbitrary shape, here a nested array, whereas another unknown root
  // key such as `extra` is an error in the table of malformed documents.
  SignatureDb db = read_ok(R"({"_comment": [1, {"any": null}], "commands": {"x": {}}})");
  EXPECT_EQ(db.commands().size(), 1u);
  EXPECT_TRUE(db.environments().empty());
  EXPECT_TRUE(db.command("x")->args.empty());
  // White space around the document is allowed, and an object without `commands` simply gives
  // none.
  EXPECT_EQ(read_ok("  {}\n").commands().size(), 0u);
}

TEST(SignatureDocument, ArgumentForms) {
  // A kind or content may be a plain string or a map with one key whose value is null, so `{"opt":
  // null}` means the same as `"opt"`.
  SignatureDb db = read_ok(R"({"commands": {"x": {"args": [
      "req",
      "opt",
      {"kind": "opt"},
      {"kind": "req", "content": "prose", "domain": "text", "verbatim": true, "note": 1},
      {"kind": {"opt": null}, "content": {"keyval": null}}
  ]}}})");
  const ArgList& args = db.command("x")->args;
  // Fatal on a wrong size, because the checks below index the list up to 4.
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], ArgSpec::req());
  EXPECT_EQ(args[1], ArgSpec::opt());
  EXPECT_EQ(args[2], ArgSpec::opt()) << "defaults: opaque, unknown, not verbatim";
  EXPECT_EQ(args[3], ArgSpec::req(ContentKind::Prose, ArgDomain::Text, true))
      << "other keys of the object form are ignored";
  EXPECT_EQ(args[4], ArgSpec::opt(ContentKind::Keyval));
}

TEST(SignatureDocument, NamesAndNullsAreKeptAsWritten) {
  SignatureDb db = read_ok(R"({"commands": {"Verb*": {"sectioning": null, "citation": null}},
                               "environments": {" odd name ": {"outline": null}}})");
  // The star is part of the name, and the fatal check guards the dereferences that follow.
  ASSERT_NE(db.command("Verb*"), nullptr);
  // Null stands for "not given" in these optional values. The boolean flags differ: `"inline":
  // null` is an error.
  EXPECT_FALSE(db.command("Verb*")->sectioning);
  EXPECT_FALSE(db.command("Verb*")->citation);
  // Lookup respects case.
  EXPECT_EQ(db.command("verb*"), nullptr);
  ASSERT_NE(db.environment(" odd name "), nullptr);
  EXPECT_FALSE(db.environment(" odd name ")->outline);
}

TEST(SignatureDocument, MalformedDocumentsAreRejected) {
  struct Case {
    const char* text;
    const char* message; // a part of the error
  };
  // Some texts appear twice, to check two parts of one message, such as the field and the place.
  // Places count from zero: `commands.x.args[1]` is the second argument. Whole numbers outside 0
  // to 255 (256, -1) are an invalid value for `sectioning`, but 1.5 is an invalid type.
  const Case cases[] = {
      {R"({"commands": {}, "extra": 1})", "unknown field `extra`"},
      {R"({"commands": {"x": {"rules": true}}})", "unknown field `rules`"},
      {R"({"commands": {"x": {"rules": true}}})", "struct RawCommand at commands.x"},
      {R"({"environments": {"x": {"verbatim": true}}})", "struct RawEnvironment"},
      {R"({"commands": {"x": {"block": true, "block": false}}})",
       "duplicate field `block` at commands.x"},
      {R"({"commands": {"x": {}, "x": {}}})", "duplicate field `x`"},
      {R"({"commands": {}, "commands": {}})", "duplicate field `commands`"},
      {R"({"commands": {"x": {"args": ["req", {"kind": "opt", "domain": "math", "domain": "text"}]}}})",
       "duplicate field `domain` at commands.x.args[1]"},
      {R"({"commands": {"x": {"args": [{"content": "prose"}]}}})", "missing field `kind`"},
      {R"({"commands": {"x": {"args": [{"content": "prose"}]}}})", "struct variant RawArg::Full"},
      {R"({"commands": {"x": {"args": [3]}}})",
       "data did not match any variant of untagged enum RawArg"},
      {R"({"commands": {"x": {"args": ["mandatory"]}}})",
       "data did not match any variant of untagged enum RawArg"},
      {R"({"commands": {"x": {"args": [{"kind": "brace"}]}}})", "unknown variant `brace`"},
      {R"({"commands": {"x": {"args": [{"kind": "req", "content": 1}]}}})", "string or map"},
      {R"({"commands": {"x": {"args": [{"kind": {"req": null, "opt": null}}]}}})",
       "map with a single key"},
      {R"({"commands": {"x": {"args": [{"kind": {"req": 1}}]}}})", "map with a single key"},
      {R"({"commands": {"x": {"args": [{"kind": "req", "verbatim": 1}]}}})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"commands": {"x": {"args": "req"}}})", "expected a sequence"},
      {R"({"environments": {"x": {"outline": "chapter"}}})", "unknown variant `chapter`"},
      {R"({"commands": {"x": {"citation": true}}})", "invalid type: boolean `true`"},
      {R"({"commands": {"x": {"block": "yes"}}})",
       "invalid type: string \"yes\", expected a boolean"},
      {R"({"commands": {"x": {"inline": null}}})", "invalid type: null, expected a boolean"},
      {R"({"commands": {"x": {"sectioning": 256}}})", "invalid value: integer `256`, expected u8"},
      {R"({"commands": {"x": {"sectioning": -1}}})", "invalid value: integer `-1`, expected u8"},
      {R"({"commands": {"x": {"sectioning": 1.5}}})", "invalid type: floating point"},
      {R"({"commands": {"x": []}})", "expected struct RawCommand"},
      {R"({"commands": []})", "expected a map"},
      {R"([])", "expected struct RawDb"},
      {R"({"commands": {}} x)", "expected end of input"},
      {R"({"commands": {}} {})", "expected end of input"},
      {"", "parse error"},
      {R"({"commands": {"x": {}})", "parse error"},
  };
  for (const Case& c : cases) {
    SignatureDocument doc = read_signature_document(c.text);
    // A rejected document must leave no partly filled database beside its error. The checks are
    // not fatal, so one bad row does not hide the rows after it.
    EXPECT_FALSE(doc.db.has_value()) << c.text;
    EXPECT_NE(doc.error.find(c.message), std::string::npos)
        << c.text << "\n  error: " << doc.error << "\n  wanted: " << c.message;
  }
}

TEST(SignatureDocument, BundledDocumentFaultIsAnInternalError) {
  // The expected text is the bundled-file prefix followed by the reader's own message, so the
  // cause is still visible in the internal error.
  EXPECT_INTERNAL_ERROR(load_signature_document(R"({"bogus": 1})"),
                        "bundled data/signatures.json must be valid: unknown field `bogus`");
  EXPECT_EQ(load_signature_document(R"({"commands": {"x": {}}})").commands().size(), 1u);
}

} // namespace
} // namespace quorvel::semantic
