// Diagnostics of documents from the workspace database, pushed and pulled.
#include "linter/selection.hpp"
#include "lsp/document_diagnostics.hpp"
#include "lsp/pull_diagnostics.hpp"
#include "lsp_test_documents.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using incremental::IncrementalDb;
using testing::open_document;

// Each test names the rules it needs, so that findings of other rules cannot disturb the expected
// lists.
linter::RuleSelection selecting(std::vector<std::string> ids) {
  return linter::rules::resolve_selection(std::move(ids), {});
}

// A diagnostic without a code, as parse errors are, shows as "-". One comparison of the list then
// checks kind, number and order.
std::vector<std::string> codes(const std::vector<Diagnostic>& diagnostics) {
  std::vector<std::string> out;
  for (const Diagnostic& diagnostic : diagnostics)
    out.push_back(diagnostic.code.empty() ? "-" : diagnostic.code);
  return out;
}

constexpr std::string_view kMain = "\\documentclass{article}\n"
                                   "\\begin{document}\n"
                                   "See \\ref{a} and \\ref{b}.\n"
                                   "\\input{sub}\n"
                                   "\\end{document}\n";

TEST(DocumentDiagnostics, ParseErrorsComeFirstAndSelectionFilters) {
  IncrementalDb db;
  // The dots come before the stray brace in the text. The expected order is the reverse, which
  // shows that parse errors are put first and not sorted in by position.
  db.set_file_text("/w/a.tex", "Wait... what}\n");
  const auto selection = selecting({"ellipsis"});
  const auto diagnostics = document_diagnostics(db.snapshot(), "/w/a.tex", discovery::FileKind::Tex,
                                                selection, text::PositionEncoding::Utf16);
  ASSERT_TRUE(diagnostics);
  EXPECT_EQ(codes(*diagnostics), (std::vector<std::string>{"-", "ellipsis"}));
  EXPECT_EQ((*diagnostics)[0].severity, 1);
  EXPECT_TRUE((*diagnostics)[1].code_description.has_value());

  // The text has no finding for the selected rule, and the ellipsis rule is now off, so the parse
  // error is left alone.
  const auto none_selected =
      document_diagnostics(db.snapshot(), "/w/a.tex", discovery::FileKind::Tex,
                           selecting({"dash-length"}), text::PositionEncoding::Utf16);
  ASSERT_TRUE(none_selected);
  EXPECT_EQ(codes(*none_selected), std::vector<std::string>{"-"}); // "parse" always stays
}

TEST(DocumentDiagnostics, LatexRulesSeeTheProject) {
  IncrementalDb db;
  db.set_file_text("/w/main.tex", std::string(kMain));
  // The label reaches main.tex through its \input{sub}. Without this file in the database, a would
  // be reported as undefined as well.
  db.set_file_text("/w/sub.tex", "\\section{S}\\label{a}\n");
  const auto diagnostics =
      document_diagnostics(db.snapshot(), "/w/main.tex", discovery::FileKind::Tex,
                           selecting({"undefined-ref"}), text::PositionEncoding::Utf16);
  ASSERT_TRUE(diagnostics);
  ASSERT_EQ(codes(*diagnostics), std::vector<std::string>{"undefined-ref"});
  // One diagnostic that names b proves that a was resolved in the other file.
  EXPECT_NE((*diagnostics)[0].message.find("`b`"), std::string::npos);
}

TEST(DocumentDiagnostics, BibtexFindingsHaveNoLink) {
  IncrementalDb db;
  // The title field is given twice, but just one finding is expected for the pair.
  db.set_file_text("/w/refs.bib", "@article{key,\n  title = {A},\n  title = {B},\n}\n");
  const auto diagnostics =
      document_diagnostics(db.snapshot(), "/w/refs.bib", discovery::FileKind::Bib,
                           selecting({"duplicate-field"}), text::PositionEncoding::Utf16);
  ASSERT_TRUE(diagnostics);
  ASSERT_EQ(codes(*diagnostics), std::vector<std::string>{"duplicate-field"});
  EXPECT_FALSE((*diagnostics)[0].code_description.has_value());
}

TEST(DocumentDiagnostics, NothingForAFileTheDatabaseLacksOrWhenCancelled) {
  IncrementalDb db;
  const auto selection = selecting({"ellipsis"});
  // No result differs from an empty list: an empty list would say that the file was checked and
  // has no problems.
  EXPECT_FALSE(document_diagnostics(db.snapshot(), "/w/none.tex", discovery::FileKind::Tex,
                                    selection, text::PositionEncoding::Utf16));
  db.set_file_text("/w/a.tex", "a ... b\n");
  // The snapshot must be taken before the cancellation, so that the work on it is what gets
  // cancelled. The push then yields no result instead of a partial one.
  const incremental::Snapshot snapshot = db.snapshot();
  db.cancel_running();
  EXPECT_FALSE(push_diagnostics(snapshot, "/w/a.tex", discovery::FileKind::Tex, selection,
                                text::PositionEncoding::Utf16));
}

TEST(PullDiagnostics, UnchangedReportForTheSameResultId) {
  IncrementalDb db;
  db.set_file_text("/w/a.tex", "a ... b\n");
  // The open document repeats the stored text, so both sources agree on the finding.
  const DocumentRequest request = open_document("/w/a.tex", "a ... b\n");
  const auto selection = selecting({"ellipsis"});
  const Json first = pull_diagnostics(db.snapshot(), request, Json::object(), selection);
  EXPECT_EQ(first["kind"], "full");
  ASSERT_EQ(first["items"].size(), 1u);
  const std::string id = first["resultId"];
  // An id shared with the empty list would let a client keep an empty display although there is a
  // finding.
  EXPECT_NE(id, diagnostic_result_id({}));

  const Json again =
      pull_diagnostics(db.snapshot(), request, Json{{"previousResultId", id}}, selection);
  // The exact comparison shows that the unchanged report carries no items; the client keeps those
  // it has.
  EXPECT_EQ(again, (Json{{"kind", "unchanged"}, {"resultId", id}}));

  // Database and open document change together, as after an edit. The old id no longer fits the
  // two findings, so a full report with a new id must follow.
  db.set_file_text("/w/a.tex", "a ... b ... c\n");
  const DocumentRequest edited = open_document("/w/a.tex", "a ... b ... c\n");
  const Json changed =
      pull_diagnostics(db.snapshot(), edited, Json{{"previousResultId", id}}, selection);
  EXPECT_EQ(changed["kind"], "full");
  EXPECT_EQ(changed["items"].size(), 2u);
  EXPECT_NE(changed["resultId"], id);
}

TEST(PullDiagnostics, AnOpenDocumentOutsideTheDatabaseIsLintedAlone) {
  IncrementalDb db;
  // The path is not added to the database, so the text in the request is all there is to lint.
  const DocumentRequest request = open_document("/w/new.tex", std::string(kMain) + "}\n");
  const Json report = pull_diagnostics(db.snapshot(), request, Json::object(),
                                       selecting({"undefined-ref", "ellipsis"}));
  EXPECT_EQ(report["kind"], "full");
  // The parse error of the stray brace; undefined-ref needs the project and stays silent.
  ASSERT_EQ(report["items"].size(), 1u);
  // A parse error has no code. Its line is 5, the one with the appended brace.
  EXPECT_FALSE(report["items"][0].contains("code"));
  EXPECT_EQ(report["items"][0]["range"]["start"]["line"], 5);
}

TEST(PullDiagnostics, ACancelledComputationFallsBackToTheOpenText) {
  IncrementalDb db;
  db.set_file_text("/w/a.tex", "a ... b\n");
  const incremental::Snapshot snapshot = db.snapshot();
  db.cancel_running();
  // Unlike the push, a pull is a request that needs an answer. It lints the open text when the
  // snapshot is cancelled and still finds the ellipsis.
  const Json report = pull_diagnostics(snapshot, open_document("/w/a.tex", "a ... b\n"),
                                       Json::object(), selecting({"ellipsis"}));
  EXPECT_EQ(report["kind"], "full");
  EXPECT_EQ(report["items"].size(), 1u);
}

TEST(PullDiagnostics, TheEmptyReportHasNoResultId) {
  // The request id 7 is returned in the envelope. Without a resultId the client has nothing to
  // send as previousResultId, so its next pull cannot be answered with "unchanged".
  EXPECT_EQ(respond_empty_diagnostic_report(7),
            (Json{{"jsonrpc", "2.0"},
                  {"id", 7},
                  {"result", {{"kind", "full"}, {"items", Json::array()}}}}));
}

} // namespace
} // namespace quorvel::lsp
