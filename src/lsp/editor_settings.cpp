/*
 * Reads editor settings from JSON in which each record may be an object or a positional array. One
 * generic reader walks the record and hands each field's index to a callback, which converts the
 * value strictly or throws. The entry point catches the throw, so one bad field discards the whole
 * result.
 */
#include "lsp/editor_settings.hpp"

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace quorvel::lsp {

namespace {

// Thrown inside the reader: the value is no settings value.
struct Unreadable {};

// Reads the fields of a record given as an object (unknown keys skipped, missing ones left as
// they are) or as an array (fields by position; more elements than fields do not read).
template <class Read>
void read_record(const Json& value, std::span<const std::string_view> names, Read read) {
  if (value.is_object()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto found = value.find(names[i]);
      if (found != value.end()) read(i, *found);
    }
    return;
  }
  // A shorter array is accepted and leaves the remaining fields at their defaults; null, numbers
  // and strings are no record and throw.
  if (!value.is_array() || value.size() > names.size()) throw Unreadable{};
  for (std::size_t i = 0; i < value.size(); ++i)
    read(i, value[i]);
}

std::optional<std::uint32_t> optional_width(const Json& value) {
  if (value.is_null()) return std::nullopt;
  // Unsigned values are read as such, since a large one would not fit the signed type. 4294967295
  // is the largest width accepted; 4294967296 falls through to the throw.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= std::numeric_limits<std::uint32_t>::max())
      return static_cast<std::uint32_t>(number);
  }
  // A non-negative number may also be held as a signed integer. Negative numbers and fractions,
  // even 80.0, end at the throw.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto number = value.get<std::int64_t>();
    if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max())
      return static_cast<std::uint32_t>(number);
  }
  throw Unreadable{};
}

bool boolean(const Json& value) {
  if (!value.is_boolean()) throw Unreadable{};
  return value.get<bool>();
}

std::vector<std::string> strings(const Json& value) {
  if (!value.is_array()) throw Unreadable{};
  std::vector<std::string> out;
  for (const Json& element : value) {
    // One element of another type rejects the whole list.
    if (!element.is_string()) throw Unreadable{};
    out.push_back(element.get<std::string>());
  }
  return out;
}

std::optional<std::string> optional_string(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) throw Unreadable{};
  return value.get<std::string>();
}

TexmfConfig texmf_of(const Json& value) {
  static constexpr std::string_view names[] = {"enabled", "roots", "useKpsewhich"};
  TexmfConfig texmf;
  read_record(value, names, [&](std::size_t field, const Json& item) {
    switch (field) {
    case 0:
      texmf.enabled = boolean(item);
      break;
    case 1:
      // A given list replaces the roots instead of adding to them.
      texmf.roots.clear();
      for (std::string& root : strings(item))
        texmf.roots.emplace_back(std::move(root));
      break;
    // The reader passes only indexes within `names`, so the default case is the last field.
    default:
      texmf.use_kpsewhich = boolean(item);
    }
  });
  return texmf;
}

ForwardSearchSettings forward_search_of(const Json& value) {
  static constexpr std::string_view names[] = {"executable", "args", "ipcDir"};
  ForwardSearchSettings settings;
  read_record(value, names, [&](std::size_t field, const Json& item) {
    switch (field) {
    case 0:
      settings.executable = optional_string(item);
      break;
    case 1:
      // Null leaves the arguments unset, which stays distinct from an empty array.
      if (item.is_null()) {
        settings.args.reset();
      } else {
        settings.args = strings(item);
      }
      break;
    default:
      if (auto dir = optional_string(item)) {
        settings.ipc_dir = std::filesystem::path(*dir);
      } else {
        settings.ipc_dir.reset();
      }
    }
  });
  return settings;
}

EditorSettings editor_settings_of(const Json& value) {
  // The order here fixes both the case numbers below and the array form: `[100, 2]` sets the line
  // width to 100 and the indent width to 2.
  static constexpr std::string_view names[] = {"lineWidth", "indentWidth", "texmf",
                                               "forwardSearch"};
  EditorSettings settings;
  read_record(value, names, [&](std::size_t field, const Json& item) {
    switch (field) {
    case 0:
      settings.line_width = optional_width(item);
      break;
    case 1:
      settings.indent_width = optional_width(item);
      break;
    case 2:
      settings.texmf = texmf_of(item);
      break;
    default:
      settings.forward_search = forward_search_of(item);
    }
  });
  return settings;
}

} // namespace

EditorSettings settings_from_value(const Json& value) {
  const Json* read = &value;
  if (value.is_object()) {
    const auto inner = value.find("quorvel");
    // When the member is no object the outer object is read instead, and there the member is
    // skipped as an unknown key.
    if (inner != value.end() && inner->is_object()) read = &*inner;
  }
  // For a valid `lineWidth` beside an `indentWidth` of "x", both come back as defaults.
  try {
    return editor_settings_of(*read);
  } catch (const Unreadable&) {
    return EditorSettings{};
  } catch (const Json::exception&) {
    return EditorSettings{};
  }
}

} // namespace quorvel::lsp
