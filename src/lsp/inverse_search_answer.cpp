/*
 * Decides whether a source position from outside may be shown in the editor, and builds either a
 * refusal with its reason or an acceptance with the parameters for showing it.
 */
#include "lsp/inverse_search_answer.hpp"

#include "ipc/workspace.hpp"
#include "lsp/uri.hpp"

namespace quorvel::lsp {

InverseSearchAnswer
answer_inverse_search(const ipc::InverseSearchRequest& request,
                      const std::vector<std::filesystem::path>& roots,
                      const std::function<bool(std::string_view uri)>& is_open) {
  const std::filesystem::path path(request.path);
  const auto uri = path_to_uri(path);
  if (!uri) return {ipc::InverseSearchResponse{false, "not a representable path"}, std::nullopt};
  if (!is_open(*uri) && !ipc::containing_depth(roots, path)) {
    return {ipc::InverseSearchResponse{false, "outside this server's workspace"}, std::nullopt};
  }
  const std::uint32_t line = request.line > 0 ? request.line - 1 : 0;
  const Json at{{"line", line}, {"character", request.character}};
  return {ipc::InverseSearchResponse{true, std::nullopt},
          Json{{"uri", *uri},
               {"external", false},
               {"takeFocus", true},
               {"selection", Json{{"start", at}, {"end", at}}}}};
}

} // namespace quorvel::lsp
