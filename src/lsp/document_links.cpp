#include "lsp/document_links.hpp"

#include "project/include.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <array>
#include <filesystem>
#include <span>
#include <system_error>

namespace quorvel::lsp {

namespace {

namespace paths = project::paths;

constexpr std::array<std::string_view, 1> kTex{"tex"};
constexpr std::array<std::string_view, 1> kCls{"cls"};
constexpr std::array<std::string_view, 1> kSty{"sty"};
constexpr std::array<std::string_view, 1> kBib{"bib"};
constexpr std::array<std::string_view, 11> kGraphics{"pdf", "png", "jpg", "jpeg", "eps", "ps",
                                                     "gif", "svg", "tif", "tiff", "bmp"};

struct LinkedCommand {
  std::string_view name;
  std::span<const std::string_view> extensions;
  bool dtx = false;
  bool comma_list = false;
  bool import = false;
};

constexpr std::array<LinkedCommand, 14> kCommands{{
    {"input", kTex},
    {"include", kTex},
    {"subfile", kTex},
    {"subfileinclude", kTex},
    {"import", kTex, false, false, true},
    {"subimport", kTex, false, false, true},
    {"documentclass", kCls, true},
    {"LoadClass", kCls, true},
    {"LoadClassWithOptions", kCls, true},
    {"usepackage", kSty, true, true},
    {"RequirePackage", kSty, true, true},
    {"bibliography", kBib, false, true},
    {"addbibresource", kBib},
    {"includegraphics", kGraphics},
}};

const LinkedCommand* linked_command(std::string_view name) {
  for (const auto& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80         ? 1
                               : (c >> 5) == 6  ? 2
                               : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The argument's plain text with the range of the inside of its braces.
std::optional<std::pair<tree::TextRange, std::string>> argument(const tree::SyntaxNode& command,
                                                                std::uint32_t n) {
  return syntax::Command::group_text_with_range(command, n);
}

void link_name(std::vector<LinkRecord>& links, std::string_view name, tree::TextRange range,
               const LinkedCommand& command, const std::optional<std::string>& directory,
               const project::texmf::TexmfIndex& index) {
  const auto trimmed = unicode::trim_white_space(name);
  if (trimmed.empty()) return;
  const std::vector<std::string_view> extensions(command.extensions.begin(),
                                                 command.extensions.end());
  if (auto target = resolve_linked_file(trimmed, extensions, command.dtx, directory, index))
    links.push_back(LinkRecord{std::move(*target), range});
}

void link_command(std::vector<LinkRecord>& links, const tree::SyntaxNode& node,
                  const LinkedCommand& command, const std::optional<std::string>& directory,
                  const project::texmf::TexmfIndex& index) {
  if (command.name == "documentclass" && project::include::is_subfiles_class(node))
    if (auto main = project::include::subfiles_main_file(node))
      link_name(links, main->first, main->second, LinkedCommand{"", kTex}, directory, index);

  if (command.import) {
    const auto dir = argument(node, 0);
    const auto file = argument(node, 1);
    if (!dir || !file) return;
    const auto file_name = unicode::trim_white_space(file->second);
    if (file_name.empty()) return;
    const auto joined = paths::join(unicode::trim_white_space(dir->second), file_name);
    link_name(links, joined, file->first, command, directory, index);
    return;
  }

  const auto text = argument(node, 0);
  if (!text) return;
  if (!command.comma_list) {
    link_name(links, text->second, text->first, command, directory, index);
    return;
  }
  std::string_view rest = text->second;
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto comma = rest.find(',', start);
    const auto end = comma == std::string_view::npos ? rest.size() : comma;
    const auto piece = rest.substr(start, end - start);
    const auto trimmed = unicode::trim_white_space(piece);
    if (!trimmed.empty()) {
      const auto offset = text->first.start() +
                          static_cast<tree::TextSize>(start + (trimmed.data() - piece.data()));
      link_name(links, trimmed,
                tree::TextRange::at(offset, static_cast<tree::TextSize>(trimmed.size())), command,
                directory, index);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

} // namespace

std::optional<std::string> resolve_linked_file(std::string_view name,
                                               const std::vector<std::string_view>& extensions,
                                               bool dtx,
                                               const std::optional<std::string>& directory,
                                               const project::texmf::TexmfIndex& index) {
  const auto own_extension = paths::extension(name);
  std::vector<std::string> candidates;
  if (own_extension)
    candidates.emplace_back(name);
  else
    for (const auto extension : extensions)
      candidates.push_back(std::string(name) + "." + std::string(extension));
  if (dtx) {
    const auto direct = candidates.size();
    for (std::size_t i = 0; i < direct; ++i)
      if (auto source = project::package::dtx_source_for(candidates[i]))
        candidates.push_back(std::move(*source));
  }
  for (const auto& candidate : candidates) {
    const auto path = std::filesystem::path(candidate).is_absolute() || !directory
                          ? candidate
                          : paths::join(*directory, candidate);
    if (is_regular_file(path)) return path;
  }

  if (index.files.empty() || !paths::parent(name).empty()) return std::nullopt;
  const auto stem = paths::stem(name);
  if (!stem || !is_valid_utf8(*stem)) return std::nullopt;
  std::vector<std::string_view> tried;
  if (own_extension) {
    if (!is_valid_utf8(*own_extension)) return std::nullopt;
    tried.push_back(*own_extension);
  } else {
    tried = extensions;
  }
  if (dtx) tried.push_back("dtx");
  return index.find(*stem, tried);
}

std::vector<LinkRecord> file_links(const tree::SyntaxNode& root,
                                   const std::optional<std::string>& directory,
                                   const project::texmf::TexmfIndex& index) {
  std::vector<LinkRecord> links;
  for (const auto& node : root.descendants()) {
    if (node.raw_kind() != syntax::to_raw(syntax::SyntaxKind::COMMAND)) continue;
    const auto name = syntax::Command::name(node);
    if (!name) continue;
    if (const auto* command = linked_command(name->view()))
      link_command(links, node, *command, directory, index);
  }
  return links;
}

} // namespace quorvel::lsp
