/*
 * Makes file names in LaTeX commands clickable, and passes on the links found in BibTeX documents.
 * `document_links` obtains the syntax tree; for LaTeX, `file_links` walks it and looks each
 * command up in a fixed table that says how its arguments name files and which extensions apply.
 * The names cut from the arguments all go through `resolve_linked_file`, which looks beside the
 * document first and in the TeX installation's index second. A name that resolves to nothing
 * yields no link, so each LaTeX link leads to a file that was found.
 */
#include "lsp/document_links.hpp"

#include "lsp/installation_index.hpp"
#include "lsp/open_document_tree.hpp"
#include "lsp/text_range.hpp"
#include "lsp/uri.hpp"
#include "project/include.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <filesystem>
#include <system_error>

namespace quorvel::lsp {

namespace {

using syntax::Command;
using syntax::SyntaxKind;

// How the arguments name files: `OneName` takes the whole first group as one name, `CommaList`
// splits the first group at commas, and `DirectoryAndFile` joins the first two groups.
enum class ArgumentShape : std::uint8_t { OneName, CommaList, DirectoryAndFile };

// A table row. `extensions` are tried in their order for a name that has none; `dtx` also admits a
// `.dtx` source, after them.
struct LinkedCommand {
  std::string_view name;
  ArgumentShape shape;
  std::vector<std::string_view> extensions;
  bool dtx;
};

const std::vector<std::string_view> kTex{"tex"};
const std::vector<std::string_view> kCls{"cls"};
const std::vector<std::string_view> kSty{"sty"};
const std::vector<std::string_view> kBib{"bib"};
// The order is a preference: with `plot.pdf` and `plot.png` both beside the document, `plot` links
// to `plot.pdf`.
const std::vector<std::string_view> kGraphics{"pdf", "png", "jpg", "jpeg", "eps", "ps",
                                              "gif", "svg", "tif", "tiff", "bmp"};

// The table is static, so the returned pointer stays valid. Names are compared whole:
// `includeonly` does not match `include`.
const LinkedCommand* linked_command(std::string_view name) {
  static const std::array<LinkedCommand, 14> commands{{
      {"input", ArgumentShape::OneName, kTex, false},
      {"include", ArgumentShape::OneName, kTex, false},
      {"subfile", ArgumentShape::OneName, kTex, false},
      {"subfileinclude", ArgumentShape::OneName, kTex, false},
      {"import", ArgumentShape::DirectoryAndFile, kTex, false},
      {"subimport", ArgumentShape::DirectoryAndFile, kTex, false},
      {"documentclass", ArgumentShape::OneName, kCls, true},
      {"LoadClass", ArgumentShape::OneName, kCls, true},
      {"LoadClassWithOptions", ArgumentShape::OneName, kCls, true},
      {"usepackage", ArgumentShape::CommaList, kSty, true},
      {"RequirePackage", ArgumentShape::CommaList, kSty, true},
      {"bibliography", ArgumentShape::CommaList, kBib, false},
      {"addbibresource", ArgumentShape::OneName, kBib, false},
      {"includegraphics", ArgumentShape::OneName, kGraphics, false},
  }};
  for (const LinkedCommand& command : commands)
    if (command.name == name) return &command;
  return nullptr;
}

bool is_regular_file(const std::string& path) {
  // The overload with an error code does not throw on a file system error; such a path counts as
  // no file.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Where a candidate lies: an absolute one as written, a relative one beside the document. A
// document that is no file has no place for relative names.
std::optional<std::string> place_of(const std::string& candidate,
                                    const std::optional<std::string>& directory) {
  if (candidate.starts_with('/')) return candidate;
  if (!directory) return std::nullopt;
  return project::paths::join(*directory, candidate);
}

// Looks a bare file name up by stem and extension. For the class `article` the stem is `article`
// and the extensions tried are `cls`, then `dtx`; for `article.cls` the name's own extension
// replaces the table's list, and `dtx` still follows.
std::optional<std::string> find_in_installation(std::string_view name,
                                                const std::vector<std::string_view>& extensions,
                                                bool dtx, const project::texmf::TexmfIndex& index) {
  // The lookup takes a stem without directories, so a name with a slash is not searched here.
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  const std::optional<std::string_view> stem = project::paths::stem(name);
  if (!stem || !unicode::is_valid_utf8(*stem)) return std::nullopt;
  std::vector<std::string_view> tried;
  if (const std::optional<std::string_view> own = project::paths::extension(name)) {
    if (!unicode::is_valid_utf8(*own)) return std::nullopt;
    tried.push_back(*own);
  } else {
    tried = extensions;
  }
  if (dtx) tried.push_back("dtx");
  return index.find(*stem, tried);
}

void link_name(std::string_view text, tree::TextRange range, const LinkedCommand& command,
               const std::optional<std::string>& directory, const project::texmf::TexmfIndex& index,
               std::vector<LinkRecord>& out) {
  // Trimming serves the lookup only; the link keeps the range the caller gave.
  const std::string_view name = unicode::trim_white_space(text);
  if (name.empty()) return;
  if (auto path = resolve_linked_file(name, command.extensions, command.dtx, directory, index))
    out.push_back({std::move(*path), range});
}

void link_directory_and_file(const tree::SyntaxNode& node,
                             const std::optional<std::string>& directory,
                             const project::texmf::TexmfIndex& index,
                             std::vector<LinkRecord>& out) {
  const auto dir = Command::group_text_with_range(node, 0);
  const auto file = Command::group_text_with_range(node, 1);
  if (!dir || !file) return;
  const std::string_view file_name = unicode::trim_white_space(file->second);
  if (file_name.empty()) return;
  // For `\import{chapters}{intro}` the joined name is `chapters/intro`, looked up as
  // `chapters/intro.tex`. The link covers the second argument alone, and nothing is linked if
  // either group is missing or the file name is blank.
  const std::string joined =
      project::paths::join(unicode::trim_white_space(dir->second), file_name);
  if (auto path = resolve_linked_file(joined, kTex, false, directory, index))
    out.push_back({std::move(*path), file->first});
}

void link_command(const tree::SyntaxNode& node, const LinkedCommand& command,
                  const std::optional<std::string>& directory,
                  const project::texmf::TexmfIndex& index, std::vector<LinkRecord>& out) {
  // A subfiles class names its main file as well, which is linked as a `.tex` file. Control then
  // goes on to the switch, so the class name can get its own link and one command can yield two.
  if (command.name == "documentclass" && project::include::is_subfiles_class(node)) {
    if (const auto main = project::include::subfiles_main_file(node))
      if (auto path = resolve_linked_file(main->first, kTex, false, directory, index))
        out.push_back({std::move(*path), main->second});
  }
  switch (command.shape) {
  case ArgumentShape::DirectoryAndFile:
    link_directory_and_file(node, directory, index, out);
    break;
  case ArgumentShape::OneName:
    if (const auto argument = Command::group_text_with_range(node, 0))
      link_name(argument->second, argument->first, command, directory, index, out);
    break;
  case ArgumentShape::CommaList:
    // Passing the argument's start makes the ranges of the pieces absolute in the document rather
    // than relative to the argument.
    if (const auto argument = Command::group_text_with_range(node, 0))
      for (const auto& [name, range] : split_comma_list(argument->second, argument->first.start()))
        link_name(name, range, command, directory, index, out);
    break;
  }
}

} // namespace

// Cuts a list at its commas and gives each name with its own range. For `amsmath, tikz` starting
// at 12, `amsmath` gets 12 to 19; the second piece trims to offset 9, so `tikz` gets 21 to 25.
// Blank pieces, as in `a,,b` or after a last comma, are dropped.
std::vector<std::pair<std::string, tree::TextRange>> split_comma_list(std::string_view text,
                                                                      tree::TextSize start) {
  std::vector<std::pair<std::string, tree::TextRange>> items;
  std::size_t piece_start = 0;
  // The last piece has no comma and ends at the text's size; the next start is then one past the
  // size, which ends the loop. An empty text takes one turn and adds nothing.
  while (piece_start <= text.size()) {
    std::size_t comma = text.find(',', piece_start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view piece = text.substr(piece_start, comma - piece_start);
    const std::string_view trimmed = unicode::trim_white_space(piece);
    if (!trimmed.empty()) {
      // The trimmed view still points into `text`, so the pointer difference is its offset,
      // leading blanks included.
      const auto offset = static_cast<tree::TextSize>(trimmed.data() - text.data());
      items.emplace_back(
          std::string(trimmed),
          tree::TextRange::at(start + offset, static_cast<tree::TextSize>(trimmed.size())));
    }
    piece_start = comma + 1;
  }
  return items;
}

std::optional<std::string> resolve_linked_file(std::string_view name,
                                               const std::vector<std::string_view>& extensions,
                                               bool dtx,
                                               const std::optional<std::string>& directory,
                                               const project::texmf::TexmfIndex& index) {
  // The file system reads a name only up to a NUL byte, so such a name would be checked as a
  // different file than the one linked.
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> candidates;
  // A name with an extension is tried as written only; the table's extensions are not appended to
  // it.
  if (project::paths::extension(name)) {
    candidates.emplace_back(name);
  } else {
    for (const std::string_view extension : extensions)
      candidates.push_back(std::string(name) + "." + std::string(extension));
  }
  if (dtx) {
    // The loop appends to the vector it reads, so the count is fixed beforehand and elements are
    // reached by index: appending may reallocate, and the added sources must not be expanded
    // themselves. They also end up behind every direct candidate.
    const std::size_t direct = candidates.size();
    for (std::size_t i = 0; i < direct; ++i)
      if (auto source = project::package::dtx_source_for(candidates[i]))
        candidates.push_back(std::move(*source));
  }
  // The first existing file wins, so a file beside the document is preferred to one of the same
  // name in the installation.
  for (const std::string& candidate : candidates)
    if (const auto place = place_of(candidate, directory); place && is_regular_file(*place))
      return place;
  if (index.files.empty()) return std::nullopt;
  return find_in_installation(name, extensions, dtx, index);
}

// Visits the whole tree, so commands nested in environments or in other commands' arguments are
// linked too. Commands without a name or outside the table are skipped.
std::vector<LinkRecord> file_links(const tree::SyntaxNode& root,
                                   const std::optional<std::string>& directory,
                                   const project::texmf::TexmfIndex& index) {
  std::vector<LinkRecord> links;
  for (const tree::SyntaxNode& node : root.descendants()) {
    if (syntax::kind_of_node(node) != SyntaxKind::COMMAND) continue;
    const std::optional<tree::CompactString> name = Command::name(node);
    if (!name) continue;
    if (const LinkedCommand* command = linked_command(name->view()))
      link_command(node, *command, directory, index, links);
  }
  return links;
}

Json document_links(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                    const TexmfConfig& texmf) {
  Json links = Json::array();
  const text::PositionMapper& mapper = request.buffer->mapper();
  if (request.kind == discovery::FileKind::Bib) {
    // BibTeX targets are sent as they come, without the path conversion that the LaTeX targets
    // below go through.
    for (const LinkRecord& link : bib_links(bib_tree(snapshot, request)))
      links.push_back(Json{{"range", range_of(mapper, link.range)}, {"target", link.target}});
    return links;
  }
  std::optional<std::string> directory;
  // Without a parent path `directory` stays empty: relative names are then looked up in the
  // installation only, absolute ones still on disk.
  if (request.path.has_parent_path()) directory = request.path.parent_path().string();
  const std::vector<LinkRecord> records =
      file_links(plain_latex_tree(snapshot, request), directory, installation_index(texmf));
  // A path that cannot be written as a URI is left out, and the other links are still returned.
  for (const LinkRecord& link : records)
    if (const std::optional<std::string> uri = path_to_uri(link.target))
      links.push_back(Json{{"range", range_of(mapper, link.range)}, {"target", *uri}});
  return links;
}

} // namespace quorvel::lsp
