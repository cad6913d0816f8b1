#include "linter/render.hpp"

#include <nlohmann/json.hpp>

namespace quorvel::linter::render {

namespace {

using Json = nlohmann::ordered_json;

Json edit_json(const FixEdit& edit) {
  Json json = {{"content", edit.content}, {"start", edit.start}, {"end", edit.end}};
  if (edit.path) json["path"] = *edit.path;
  return json;
}

Json finding_json(const Finding& finding) {
  Json json = {
      {"rule", finding.rule}, {"severity", severity_name(finding.severity)},
      {"path", finding.path}, {"start", finding.start},
      {"end", finding.end},   {"message", finding.message},
  };
  if (finding.fix) {
    Json edits = Json::array();
    for (const FixEdit& edit : finding.fix->edits)
      edits.push_back(edit_json(edit));
    json["fix"] = {{"edits", std::move(edits)},
                   {"applicability", applicability_name(finding.fix->applicability)},
                   {"description", finding.fix->description}};
  }
  Json related = Json::array();
  for (const RelatedInfo& info : finding.related) {
    related.push_back(
        {{"path", info.path}, {"start", info.start}, {"end", info.end}, {"message", info.message}});
  }
  json["related"] = std::move(related);
  return json;
}

} // namespace

std::string to_json(const std::vector<Finding>& findings) {
  Json array = Json::array();
  for (const Finding& finding : findings)
    array.push_back(finding_json(finding));
  // Bytes that are not UTF-8 (a path from the file system can hold them) become U+FFFD, so
  // every finding is written whatever its path.
  return array.dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace quorvel::linter::render
