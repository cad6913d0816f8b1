#pragma once

#include "lsp/messages.hpp"

#include <optional>
#include <string>
#include <vector>

// The completion items the server sends, as the protocol's CompletionItem: only the fields the
// server sets are kept; absent ones are not written.
namespace quorvel::lsp {

// The protocol's CompletionItemKind numbers that completion uses.
namespace item_kind {
inline constexpr int kFunction = 3;
inline constexpr int kField = 5;
inline constexpr int kClass = 7;
inline constexpr int kModule = 9;
inline constexpr int kColor = 16;
inline constexpr int kFile = 17;
inline constexpr int kReference = 18;
inline constexpr int kFolder = 19;
inline constexpr int kEnumMember = 20;
inline constexpr int kConstant = 21;
inline constexpr int kStruct = 22;
} // namespace item_kind

// InsertTextFormat.Snippet: the insert text holds tab stops such as "$0".
inline constexpr int kSnippetFormat = 2;

struct CompletionItem {
  std::string label;
  int kind = 0;
  std::optional<std::string> detail;
  std::optional<std::string> insert_text;
  std::optional<int> insert_text_format;
  std::optional<std::string> sort_text;
  std::optional<std::string> filter_text;
  std::optional<Json> data; // what completionItem/resolve reads back

  friend bool operator==(const CompletionItem&, const CompletionItem&) = default;
};

// An item with a label and a kind and nothing else.
inline CompletionItem item_of(std::string label, int kind) {
  CompletionItem item;
  item.label = std::move(label);
  item.kind = kind;
  return item;
}

void to_json(Json& json, const CompletionItem& item);

// The answer to textDocument/completion: a CompletionList that is always incomplete, so that the
// editor asks again as the user types.
Json completion_list(const std::vector<CompletionItem>& items);

} // namespace quorvel::lsp
