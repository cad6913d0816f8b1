/*
 * The tests cover the JSON payload that lets a completion item be resolved later. Writing turns
 * one of three variants into an object whose "kind" names it, and reading turns such an object
 * back. Writing can fail on a path and reading on a value of the wrong shape, so both results are
 * checked before or while they are compared.
 */
#include "lsp/completion_resolve_data.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(CompletionResolveData, WritesAndReadsEachVariant) {
  const CompletionResolveData payloads[] = {
      {CitationResolve{"/a/doc.tex", "Knuth84"}},
      {CommandResolve{"section", "/a/doc.tex"}},
      {EnvironmentResolve{"itemize", "/a/doc.tex"}},
  };
  for (const CompletionResolveData& payload : payloads) {
    const std::optional<Json> value = payload.to_value();
    ASSERT_TRUE(value);
    EXPECT_EQ(CompletionResolveData::deserialize(*value), payload) << value->dump();
  }
  // A round trip alone would still pass if a member were renamed on both sides, so the exact form
  // is fixed here too. A citation stores its file as "lint_path", the other two as "file".
  EXPECT_EQ(payloads[0].to_value(),
            (Json{{"kind", "Citation"}, {"lint_path", "/a/doc.tex"}, {"key", "Knuth84"}}));
  EXPECT_EQ(payloads[1].to_value(),
            (Json{{"kind", "Command"}, {"name", "section"}, {"file", "/a/doc.tex"}}));
  EXPECT_EQ(payloads[2].to_value(),
            (Json{{"kind", "Environment"}, {"name", "itemize"}, {"file", "/a/doc.tex"}}));
}

// The byte FF never occurs in UTF-8, and C3 needs a continuation byte where a dot follows. JSON
// text cannot carry either path.
TEST(CompletionResolveData, PathsThatAreNotUtf8CannotBeWritten) {
  EXPECT_FALSE((CompletionResolveData{CommandResolve{"x", "/a/\xFF.tex"}}.to_value()));
  EXPECT_FALSE((CompletionResolveData{CitationResolve{"/a/\xC3.tex", "k"}}.to_value()));
}

// The kind must match by case, and the members must be present, be strings and belong to that
// kind. Values that are not objects are refused as well.
TEST(CompletionResolveData, ReadsOnlyWhatItWrites) {
  const Json rejected[] = {
      Json(),
      Json("Command"),
      Json::array({"Command", "x", "y"}),
      Json{{"kind", "citation"}, {"lint_path", "/a"}, {"key", "k"}},
      Json{{"kind", "Command"}, {"name", "x"}},
      Json{{"kind", "Command"}, {"name", "x"}, {"file", 3}},
      Json{{"kind", "Citation"}, {"name", "x"}, {"file", "/a"}},
      Json{{"kind", 1}, {"name", "x"}, {"file", "/a"}},
      Json{{"name", "x"}, {"file", "/a"}},
  };
  for (const Json& value : rejected)
    EXPECT_FALSE(CompletionResolveData::deserialize(value)) << value.dump();
  // Members of another program's payload beside ours do not matter.
  EXPECT_EQ(CompletionResolveData::deserialize(
                Json{{"kind", "Environment"}, {"name", "x"}, {"file", "/a"}, {"extra", 1}}),
            (CompletionResolveData{EnvironmentResolve{"x", "/a"}}));
}

} // namespace
} // namespace quorvel::lsp
