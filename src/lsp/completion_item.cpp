/*
 * Writes completion items as JSON: label and kind always appear, and an optional field appears
 * only when it has a value. completion_list collects the items into the list object sent as the
 * answer.
 */
#include "lsp/completion_item.hpp"

namespace quorvel::lsp {

void to_json(Json& json, const CompletionItem& item) {
  json = Json::object();
  json["label"] = item.label;
  json["kind"] = item.kind;
  if (item.detail) json["detail"] = *item.detail;
  if (item.insert_text) json["insertText"] = *item.insert_text;
  if (item.insert_text_format) json["insertTextFormat"] = *item.insert_text_format;
  if (item.sort_text) json["sortText"] = *item.sort_text;
  if (item.filter_text) json["filterText"] = *item.filter_text;
  if (item.data) json["data"] = *item.data;
}

Json completion_list(const std::vector<CompletionItem>& items) {
  Json list = Json::array();
  for (const CompletionItem& item : items)
    list.push_back(item);
  return Json{{"isIncomplete", true}, {"items", std::move(list)}};
}

} // namespace quorvel::lsp
