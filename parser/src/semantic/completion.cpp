/*
 * Supplies the word lists behind completion: class and package names, TikZ and PGF libraries,
 * colours, and values for command arguments. Bundled text is parsed on first use and kept in
 * function-local statics, so later calls return spans over the same storage. Name lists come from
 * plain lines, the others from JSON through loaders that report bad input as an error text. For
 * bundled data such an error is treated as an internal error.
 */
#include "semantic/completion.hpp"

#include "base/internal_error.hpp"
#include "data/embedded.hpp"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

namespace quorvel::semantic::completion {

namespace {

using Json = nlohmann::json;

// Unwraps a loader's result for bundled data. The dereference below relies on internal_error not
// returning.
template <class T>
T loaded(tl::expected<T, std::string> result, std::string_view document) {
  if (!result) {
    base::internal_error("bundled data/" + std::string(document) +
                         " must be valid: " + result.error());
  }
  return std::move(*result);
}

// Parses a document; the callback may veto it by setting `error`.
tl::expected<Json, std::string> parse(std::string_view text, const Json::parser_callback_t& check,
                                      const std::string& error) {
  // The callback writes to the string that `error` refers to while Json::parse runs, so it is
  // tested after parsing, not before.
  try {
    Json value = Json::parse(text, check, true);
    if (!error.empty()) return tl::unexpected(error);
    return value;
  } catch (const Json::exception& e) {
    // A veto recorded before the syntax error wins over the parser's own message.
    if (!error.empty()) return tl::unexpected(error);
    return tl::unexpected(std::string(e.what()));
  }
}

// Strict conversion: one element that is not a string rejects the whole list. An empty array is
// valid and gives an empty vector.
tl::expected<std::vector<std::string>, std::string> texts(const Json& list,
                                                          std::string_view field) {
  if (!list.is_array()) return tl::unexpected("`" + std::string(field) + "` must be a list");
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const Json& item : list) {
    if (!item.is_string())
      return tl::unexpected("every element of `" + std::string(field) + "` must be a text");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// A record of two lists of texts: an object with the two fields (other keys ignored, each
// field exactly once) or an array of the two lists in field order.
tl::expected<std::array<std::vector<std::string>, 2>, std::string>
read_two_lists(std::string_view text, std::array<std::string_view, 2> fields) {
  // Repeats are counted during parsing because the finished JSON object keeps one value per key
  // and would hide them.
  std::array<int, 2> seen{};
  std::string error;
  const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Depth 1 limits the check to keys of the outermost object; the same name deeper down is not
    // counted.
    if (event == Json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        // The count is raised before the test, so the second occurrence sets the message (1, then
        // 2) and a third leaves it alone. The empty test keeps the first duplicate found.
        if (parsed.get_ref<const std::string&>() == fields[i] && ++seen[i] == 2 && error.empty())
          error = "duplicate field `" + std::string(fields[i]) + "`";
      }
    }
    // Returning true keeps every parsed value; a duplicate is reported through `error` instead of
    // by discarding.
    return true;
  };
  auto document = parse(text, check, error);
  if (!document) return tl::unexpected(document.error());
  std::array<std::vector<std::string>, 2> out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Json* list = nullptr;
    if (document->is_object()) {
      const auto it = document->find(std::string(fields[i]));
      if (it == document->end())
        return tl::unexpected("missing field `" + std::string(fields[i]) + "`");
      list = &*it;
    } else if (document->is_array() && document->size() == 2) {
      // In the array form position stands in for the key, so element 0 belongs to fields[0] and
      // element 1 to fields[1].
      list = &(*document)[i];
    } else {
      return tl::unexpected(std::string("expected a map with `") + std::string(fields[0]) +
                            "` and `" + std::string(fields[1]) + "`");
    }
    auto items = texts(*list, fields[i]);
    if (!items) return tl::unexpected(items.error());
    out[i] = std::move(*items);
  }
  return out;
}

// The whole key must be digits that fit 32 bits: "12" gives 12, while "", "-1", "1a" and
// "4294967296" give nothing. Leading zeros pass, so "07" and "7" name the same index.
std::optional<std::uint32_t> decimal_index(std::string_view key) {
  std::uint32_t value = 0;
  if (key.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

// The views borrow the strings' characters, so the source vector must outlive the result and stay
// unchanged.
std::vector<std::string_view> views(const std::vector<std::string>& texts) {
  return {texts.begin(), texts.end()};
}

// Parsed once, on the first call. Both library lists take views into this object, which is why it
// is static and returned by reference.
const TikzLibrariesData& tikz_data() {
  static const TikzLibrariesData data =
      loaded(load_tikz_data(data::tikz_libraries_json()), "tikz_libraries.json");
  return data;
}

const ColorsData& colors_data() {
  static const ColorsData data = loaded(load_colors(data::colors_json()), "colors.json");
  return data;
}

const ArgEnums& arg_enums() {
  static const ArgEnums data = loaded(load_arg_enums(data::arg_enums_json()), "arg_enums.json");
  return data;
}

} // namespace

// Splits into lines and drops blank ones, those starting with '#', and "---". For example "#
// x\nfoo\r\n\nbar" gives foo and bar. The results point into `text`, which must outlive them.
std::vector<std::string_view> read_name_list(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. Adding 1 to npos would wrap to 0, remove nothing and loop
    // forever, hence the separate case.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Stripped before the tests below, so a line holding just a carriage return counts as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line == "---") continue;
    out.push_back(line);
  }
  return out;
}

tl::expected<TikzLibrariesData, std::string> load_tikz_data(std::string_view json) {
  // The field order here fixes the result order: [0] is tikz and [1] is pgf, as the return relies
  // on.
  auto lists = read_two_lists(json, {"tikz", "pgf"});
  if (!lists) return tl::unexpected(lists.error());
  return TikzLibrariesData{std::move((*lists)[0]), std::move((*lists)[1])};
}

tl::expected<ColorsData, std::string> load_colors(std::string_view json) {
  auto lists = read_two_lists(json, {"names", "models"});
  if (!lists) return tl::unexpected(lists.error());
  return ColorsData{std::move((*lists)[0]), std::move((*lists)[1])};
}

tl::expected<ArgEnums, std::string> load_arg_enums(std::string_view json) {
  // A key given twice keeps its last value, as the reader does by itself.
  auto document = parse(json, nullptr, {});
  if (!document) return tl::unexpected(document.error());
  if (!document->is_object()) return tl::unexpected(std::string("expected a map of commands"));
  ArgEnums out;
  for (const auto& [command, arguments] : document->items()) {
    if (!arguments.is_object())
      return tl::unexpected("`" + command + "` must map argument indexes to lists");
    // Creates the command's entry even when its map is empty; a lookup of any index in it then
    // finds nothing.
    auto& indexes = out[command];
    for (const auto& [key, values] : arguments.items()) {
      const std::optional<std::uint32_t> index = decimal_index(key);
      if (!index)
        return tl::unexpected("`" + command + "`: argument index `" + key +
                              "` is not a decimal number");
      // The joined label makes an error name both the command and the argument index.
      auto list = texts(values, command + "." + key);
      if (!list) return tl::unexpected(list.error());
      indexes[*index] = std::move(*list);
    }
  }
  return out;
}

std::span<const std::string_view> class_names() {
  static const std::vector<std::string_view> names = read_name_list(data::class_names_txt());
  return names;
}

std::span<const std::string_view> package_names() {
  static const std::vector<std::string_view> names = read_name_list(data::package_names_txt());
  return names;
}

std::span<const std::string_view> tikz_libraries() {
  // tikz_data() finishes its own static first, so the views refer to strings that stay in place.
  static const std::vector<std::string_view> names = views(tikz_data().tikz);
  return names;
}

std::span<const std::string_view> pgf_libraries() {
  static const std::vector<std::string_view> names = views(tikz_data().pgf);
  return names;
}

std::span<const std::string_view> color_names() {
  static const std::vector<std::string_view> names = views(colors_data().names);
  return names;
}

std::span<const std::string_view> color_models() {
  static const std::vector<std::string_view> names = views(colors_data().models);
  return names;
}

// Gives nothing when either the command or the index is unknown; a listed index with an empty list
// gives an empty span instead.
std::optional<std::span<const std::string>> arg_values(std::string_view command,
                                                       std::uint32_t index) {
  const ArgEnums& enums = arg_enums();
  const auto found = enums.find(command);
  if (found == enums.end()) return std::nullopt;
  const auto values = found->second.find(index);
  if (values == found->second.end()) return std::nullopt;
  return std::span<const std::string>(values->second);
}

} // namespace quorvel::semantic::completion
