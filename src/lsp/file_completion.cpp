/*
 * Offers the entries of a directory near the document as completions for a partly typed path. The
 * part of the prefix up to its last slash picks the directory and the rest filters names. Folders
 * are offered for every kind, files only when their extension suits the kind, and the items keep
 * the order in which the directory yields them.
 */
#include "lsp/file_completion.hpp"

#include "unicode/utf8.hpp"

#include <array>
#include <span>
#include <string>
#include <system_error>

namespace quorvel::lsp {

namespace {

// The arrays are static because the returned span only refers to them.
std::span<const std::string_view> extensions_of(FileCompletionKind kind) {
  static constexpr std::array<std::string_view, 11> kGraphics = {
      "pdf", "png", "jpg", "jpeg", "eps", "ps", "gif", "svg", "tif", "tiff", "bmp"};
  static constexpr std::array<std::string_view, 1> kTex = {"tex"};
  static constexpr std::array<std::string_view, 1> kBib = {"bib"};
  static constexpr std::array<std::string_view, 2> kPackage = {"sty", "dtx"};
  static constexpr std::array<std::string_view, 2> kClass = {"cls", "dtx"};
  switch (kind) {
  case FileCompletionKind::Graphics:
    return kGraphics;
  case FileCompletionKind::Tex:
    return kTex;
  case FileCompletionKind::Bib:
    return kBib;
  case FileCompletionKind::Package:
    return kPackage;
  case FileCompletionKind::Class:
    return kClass;
  }
  return {};
}

// The name with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string replacing_invalid_utf8(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const unicode::Decoded decoded = unicode::decode_at(name, at);
    // A genuine U+FFFD in the name takes three bytes, so a length of 1 marks a byte that did not
    // decode.
    if (decoded.code_point == U'\uFFFD' && decoded.length == 1)
      text += "\xEF\xBF\xBD";
    else
      text.append(name.substr(at, decoded.length));
    at += decoded.length;
  }
  return text;
}

bool has_extension(std::string_view name, std::span<const std::string_view> extensions) {
  // Only the part after the last dot counts, with ASCII letters lowered: `plot.v2.PDF` gives
  // `pdf`.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const std::string_view wanted : extensions)
    if (extension == wanted) return true;
  return false;
}

} // namespace

std::vector<CompletionItem>
file_completion_items(const std::optional<std::filesystem::path>& document_path,
                      std::string_view prefix, FileCompletionKind kind) {
  if (!document_path || !document_path->has_parent_path()) return {};
  std::filesystem::path directory = document_path->parent_path();
  std::string_view name_prefix = prefix;
  // For `img/fi` the directory becomes `img/` beside the document and the name prefix `fi`. A
  // prefix starting with a slash replaces the document's directory, as appending an absolute path
  // does.
  if (const std::size_t slash = prefix.rfind('/'); slash != std::string_view::npos) {
    directory /= std::filesystem::path(std::string(prefix.substr(0, slash + 1)));
    name_prefix = prefix.substr(slash + 1);
  }

  std::vector<CompletionItem> items;
  std::error_code error;
  // The error code keeps a missing or unreadable directory from throwing; it yields no items.
  std::filesystem::directory_iterator entries(directory, error);
  if (error) return {};
  const std::span<const std::string_view> extensions = extensions_of(kind);
  // A failed step turns the iterator into the end iterator, so the loop stops and the items found
  // so far are returned.
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::string name = replacing_invalid_utf8(entries->path().filename().native());
    // Dot entries are left out even when the typed name starts with a dot, and the prefix is
    // compared with case.
    if (name.starts_with('.') || !name.starts_with(name_prefix)) continue;
    std::error_code type_error;
    const bool is_directory = entries->is_directory(type_error);
    // An entry whose type cannot be read is judged by its extension like a file.
    if (is_directory && !type_error) {
      items.push_back(item_of(std::move(name), item_kind::kFolder));
    } else if (has_extension(name, extensions)) {
      items.push_back(item_of(std::move(name), item_kind::kFile));
    }
  }
  return items;
}

} // namespace quorvel::lsp
