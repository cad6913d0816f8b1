#pragma once

#include "database/database.hpp"
#include "discovery/temp_tree.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "lsp/text_buffer.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp::testing {

// A workspace of files in a scratch directory, registered in a database with their texts; the
// features read it through snapshots and open documents made from the same texts.
class NavigationWorkspace {
public:
  // Registers the file (and writes it, so that links can find it).
  void add(const std::string& name, const std::string& text) {
    tree_.write(name, text);
    texts_[name] = text;
    db_.set_file_text(path(name), text);
  }

  std::string path(const std::string& name) const { return tree_.path(name).string(); }

  incremental::Snapshot snapshot() const { return db_.snapshot(); }

  // Asks the computations on the snapshots taken so far to stop.
  void cancel_running() { db_.cancel_running(); }

  // The open document of a registered file, with `text` in place of its database text when
  // given.
  DocumentRequest open(const std::string& name, std::optional<std::string> text = {},
                       text::PositionEncoding encoding = text::PositionEncoding::Utf16) const {
    auto shared = std::make_shared<const std::string>(text ? *text : texts_.at(name));
    DocumentRequest request;
    request.path = path(name);
    request.uri = "file://" + path(name);
    request.buffer = std::make_shared<const TextBuffer>(shared, encoding);
    request.kind = discovery::file_kind_from_path_opt(request.path);
    return request;
  }

  // The byte offset of the `occurrence`-th `needle` in the file's text, plus `delta`.
  std::size_t offset(const std::string& name, std::string_view needle, std::size_t delta = 0,
                     int occurrence = 1) const {
    const auto& text = texts_.at(name);
    std::size_t at = std::string::npos;
    for (std::size_t from = 0; occurrence-- > 0; from = at + 1) {
      at = text.find(needle, from);
      if (at == std::string::npos) throw std::runtime_error("no such text: " + std::string(needle));
    }
    return at + delta;
  }

  // The `position` parameter of a request at that offset.
  Json at(const std::string& name, std::string_view needle, std::size_t delta = 0,
          int occurrence = 1) const {
    const auto request = open(name);
    const auto position = request.buffer->position_of(offset(name, needle, delta, occurrence));
    return Json{{"textDocument", {{"uri", request.uri}}},
                {"position", {{"line", position.line}, {"character", position.character}}}};
  }

  // A location or edit range as "file line:character-line:character", the file named relative
  // to the workspace.
  std::string describe(const Json& uri, const Json& range) const {
    std::string file = uri.get<std::string>();
    const std::string prefix = "file://" + tree_.root().string() + "/";
    if (file.starts_with(prefix)) file = file.substr(prefix.size());
    return fmt::format("{} {}:{}-{}:{}", file, range["start"]["line"].get<int>(),
                       range["start"]["character"].get<int>(), range["end"]["line"].get<int>(),
                       range["end"]["character"].get<int>());
  }

  std::vector<std::string> describe_locations(const Json& locations) const {
    std::vector<std::string> result;
    for (const auto& location : locations)
      result.push_back(describe(location["uri"], location["range"]));
    return result;
  }

  // The edits of a WorkspaceEdit as "file range -> text", file by file.
  std::vector<std::string> describe_edit(const Json& edit) const {
    std::vector<std::string> result;
    if (edit.is_null()) return result;
    for (const auto& [uri, edits] : edit["changes"].items())
      for (const auto& one : edits)
        result.push_back(describe(Json(uri), one["range"]) + " -> " +
                         one["newText"].get<std::string>());
    return result;
  }

private:
  quorvel::testing::TempTree tree_;
  incremental::IncrementalDb db_;
  std::map<std::string, std::string> texts_;
};

} // namespace quorvel::lsp::testing
