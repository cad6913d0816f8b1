// Code actions: quick fixes of lint findings, the table refactor and the kind filter.
#include "linter/selection.hpp"
#include "lsp/code_action_fixes.hpp"
#include "lsp/code_actions.hpp"
#include "lsp_test_documents.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using incremental::IncrementalDb;
using testing::open_document;

// Builds request parameters that hold a range and nothing else. Without a "context" no kind filter
// applies, so a test that wants one adds it afterwards.
Json range_params(int start_line, int start_character, int end_line, int end_character) {
  return Json{{"range",
               {{"start", {{"line", start_line}, {"character", start_character}}},
                {"end", {{"line", end_line}, {"character", end_character}}}}}};
}

// Titles stay in the order of the actions, so tests can tell the first from the last.
std::vector<std::string> titles(const Json& actions) {
  std::vector<std::string> out;
  for (const Json& action : actions)
    out.push_back(action["title"]);
  return out;
}

// A single active rule keeps the number of actions predictable, as findings of other rules in
// these small texts would change the counts.
const linter::RuleSelection kEllipsisOnly =
    linter::rules::resolve_selection(std::vector<std::string>{"ellipsis"}, {});

TEST(CodeActions, SafeAndUnsafeFixesOfTheDatabaseFindings) {
  IncrementalDb db;
  const std::string text = "a ... b $x + ... + y$\n";
  db.set_file_text("/w/a.tex", text);
  const DocumentRequest request = open_document("/w/a.tex", text);
  // The line is 21 characters long, so the range takes in both the dots in the running text and
  // those in the formula.
  const Json actions =
      code_actions(db.snapshot(), request, range_params(0, 0, 0, 21), kEllipsisOnly);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  // The first action belongs to the dots at character 2, in plain text, and is preferred. The one
  // inside the dollars is still offered, but a client should not pick it by default.
  EXPECT_EQ(actions[0]["isPreferred"], true);
  EXPECT_EQ(actions[1]["isPreferred"], false);
  ASSERT_EQ(actions[0]["diagnostics"].size(), 1u);
  EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "ellipsis");
  EXPECT_TRUE(actions[0]["diagnostics"][0].contains("codeDescription"));
  // Changes are keyed by the URI of the request, which lets the client match the edit to the
  // document it has open.
  const Json& edits = actions[0]["edit"]["changes"][request.uri];
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]["range"]["start"]["character"], 2);
  EXPECT_FALSE(actions[0].contains("command"));
}

TEST(CodeActions, AFindingThatEndsAtTheRequestedStartStillCounts) {
  IncrementalDb db;
  const std::string text = "a ... b\n";
  db.set_file_text("/w/a.tex", text);
  const DocumentRequest request = open_document("/w/a.tex", text);
  // The dots cover characters 2 to 5. A request that starts at 5 touches their end and gets the
  // fix; one that starts at 6 does not.
  EXPECT_EQ(code_actions(db.snapshot(), request, range_params(0, 5, 0, 7), kEllipsisOnly).size(),
            1u);
  EXPECT_EQ(code_actions(db.snapshot(), request, range_params(0, 6, 0, 7), kEllipsisOnly).size(),
            0u);
}

// The database is left empty here, so the finding has to come from the open text itself.
TEST(CodeActions, AnOpenTextOutsideTheDatabaseIsLintedAlone) {
  IncrementalDb db;
  const DocumentRequest request = open_document("/w/new.tex", "a ... b\n");
  const Json actions =
      code_actions(db.snapshot(), request, range_params(0, 0, 0, 7), kEllipsisOnly);
  EXPECT_EQ(actions.size(), 1u);
}

TEST(CodeActions, TheKindFilterKeepsMatchingKinds) {
  IncrementalDb db;
  const std::string text = "\\begin{tabular}{l} a ... b \\end{tabular}\n";
  db.set_file_text("/w/t.tex", text);
  const DocumentRequest request = open_document("/w/t.tex", text);
  const auto with_only = [&](std::optional<Json> only) {
    // The range is a bare cursor at character 22, inside the dots at 21 to 24 and also inside the
    // table. That is why both a quick fix and a table action can apply.
    Json params = range_params(0, 22, 0, 22);
    // A missing filter is expressed by leaving "context" out altogether, not by an empty list.
    if (only) params["context"] = Json{{"diagnostics", Json::array()}, {"only", *only}};
    return titles(code_actions(db.snapshot(), request, params, kEllipsisOnly));
  };
  const auto all = with_only(std::nullopt);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.back(), "Add column at end");
  EXPECT_EQ(with_only(Json::array({"quickfix"})), std::vector<std::string>{all.front()});
  // Asking for "refactor" also brings the more specific "refactor.rewrite" action.
  EXPECT_EQ(with_only(Json::array({"refactor"})), std::vector<std::string>{"Add column at end"});
  EXPECT_EQ(with_only(Json::array({"refactor.rewrite"})),
            std::vector<std::string>{"Add column at end"});
  // "refactor.re" is the start of the action's kind by its letters, but it ends inside a segment
  // and so matches nothing.
  EXPECT_TRUE(with_only(Json::array({"refactor.re"})).empty());
  // An empty list lets no kind through, unlike a missing one, which gave both actions.
  EXPECT_TRUE(with_only(Json::array()).empty());
}

TEST(CodeActions, KindMatchesWholeSegments) {
  EXPECT_TRUE(kind_matches("quickfix", "quickfix"));
  // The second argument is the requested kind. Matching goes one way: a broad request takes a
  // narrower action, but a narrow request does not take a broader one.
  EXPECT_TRUE(kind_matches("refactor.rewrite", "refactor"));
  EXPECT_FALSE(kind_matches("refactorx", "refactor"));
  EXPECT_FALSE(kind_matches("refactor", "refactor.rewrite"));
  std::vector<Json> actions{Json{{"title", "no kind"}}, Json{{"title", "x"}, {"kind", "quickfix"}}};
  // An action without a kind survives the filter, while the quick fix is dropped.
  retain_requested_kinds(actions, std::vector<std::string>{"refactor"});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["title"], "no kind");
}

TEST(CodeActionFixes, EditsInOtherFilesNeedThemRegistered) {
  IncrementalDb db;
  db.set_file_text("/w/other.tex", "first\nsecond\n");
  const incremental::Snapshot snapshot = db.snapshot();
  const std::string text = "here\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  const std::string uri = "file:///w/a.tex";
  const code_action::Document document{"/w/a.tex", uri, mapper, true};
  // The lookup refers to the snapshot, which must therefore outlive it.
  const code_action::FileLookup lookup = [&](std::string_view path) {
    return registered_file_text(snapshot, path);
  };
  // Builds a finding whose fix has two edits. The one without a path belongs to the finding's own
  // file, the other to the path given.
  const auto finding_with = [](std::string other_path) {
    linter::Finding finding;
    finding.path = "/w/a.tex";
    finding.rule = "duplicate-label";
    finding.start = 0;
    finding.end = 4;
    finding.fix = linter::Fix::unsafe_(
        {linter::FixEdit{"X", std::nullopt, 0, 4}, linter::FixEdit{"Y", other_path, 6, 12}},
        "Rename both");
    return finding;
  };
  const std::optional<Json> action = code_action::fix_action(
      finding_with("/w/other.tex"), 0, 0, document, lookup, text::PositionEncoding::Utf16);
  ASSERT_TRUE(action);
  const Json& changes = (*action)["edit"]["changes"];
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[uri][0]["newText"], "X");
  EXPECT_EQ(
      changes["file:///w/other.tex"][0]["range"],
      (Json{{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 6}}}}));
  EXPECT_EQ((*action)["isPreferred"], false);

  // When one file cannot be looked up, the whole action is withheld, since applying only the local
  // edit would leave the rename half done.
  EXPECT_FALSE(code_action::fix_action(finding_with("/w/missing.tex"), 0, 0, document, lookup,
                                       text::PositionEncoding::Utf16));
}

} // namespace
} // namespace quorvel::lsp
