/*
 * Connects inverse search to the editor: a position becomes a `window/showDocument` request, and
 * the client's reply becomes acceptance or refusal.
 */
#include "lsp/show_document.hpp"

#include "lsp/uri.hpp"

#include <fmt/format.h>

namespace quorvel::lsp {

Json show_document_params(const ipc::Position& position) {
  const std::uint32_t line = position.line > 0 ? position.line - 1 : 0;
  const Json at{{"line", line}, {"character", position.character}};
  return Json{{"uri", uri_of_path(position.file)},
              {"takeFocus", true},
              {"selection", Json{{"start", at}, {"end", at}}}};
}

ipc::RevealHandler reveal_in_editor(ClientRequests& requests, std::chrono::milliseconds timeout) {
  return [&requests, timeout](const ipc::Position& position) -> tl::expected<void, std::string> {
    // Nothing may escape to the endpoint's thread; a failure is a refusal like any other.
    try {
      const auto answer =
          requests.call("window/showDocument", show_document_params(position), timeout);
      if (answer && answer->is_object()) {
        const auto success = answer->find("success");
        // Only a boolean `true` accepts; a missing member or another type falls through to the
        // refusal below.
        if (success != answer->end() && success->is_boolean() && success->get<bool>()) return {};
      }
    } catch (const std::exception&) {
    }
    return tl::unexpected(fmt::format("the editor did not show {}", position.file.string()));
  };
}

} // namespace quorvel::lsp
