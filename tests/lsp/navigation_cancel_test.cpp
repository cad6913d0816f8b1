#include "lsp/change_environment.hpp"
#include "lsp/definition.hpp"
#include "lsp/navigation_workspace.hpp"
#include "lsp/references.hpp"
#include "lsp/rename.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// A computation whose snapshot the worker has moved past answers as if it found nothing: an
// empty array for the lists, null for rename.
TEST(NavigationCancelled, AnswersAsIfNothingWasFound) {
  testing::NavigationWorkspace ws;
  ws.add("main.tex", "\\input{b}\n\\ref{sec}\n");
  ws.add("b.tex", "\\label{sec}\n");
  const auto snapshot = ws.snapshot();
  ws.cancel_running();

  TexmfConfig no_installation;
  no_installation.enabled = false;
  const auto request = ws.open("main.tex");
  auto params = ws.at("main.tex", "sec");
  EXPECT_EQ(goto_definition(snapshot, request, params, no_installation), Json::array());
  params["context"] = {{"includeDeclaration", true}};
  EXPECT_EQ(find_references(snapshot, request, params), Json::array());
  params["newName"] = "chap";
  EXPECT_EQ(rename(snapshot, request, params), Json(nullptr));

  // A fresh snapshot finds the label.
  EXPECT_EQ(goto_definition(ws.snapshot(), request, params, no_installation).size(), 1u);
}

} // namespace
} // namespace quorvel::lsp
