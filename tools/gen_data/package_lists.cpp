// The class-name list, the package-name list and the package catalogue: which document classes
// and packages the distribution has, with a one-line description and the distribution package
// of each. The names and distribution packages come from texdoc's run-file index; whether a
// stem is a class or a package, and its description, from the installed file itself.
#include "declarations/parse_declarations.hpp"
#include "model/model.hpp"
#include "output.hpp"
#include "parser/parse.hpp"
#include "runfile_index.hpp"
#include "semantic/pkgmeta.hpp"
#include "source_text.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tbb/parallel_for.h>
#include <vector>

namespace quorvel::data {
std::string_view common_bundles();
} // namespace quorvel::data

namespace quorvel::tools::gen_data {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxDescription = 116; // characters
constexpr std::size_t kMinDescription = 9;

// The names of common_bundles.txt.
std::set<std::string, std::less<>> common_bundles() {
  std::set<std::string, std::less<>> out;
  std::string_view text = data::common_bundles();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line[0] != '#') out.emplace(line);
  }
  return out;
}

// Latin-1 bytes as UTF-8: older sources are Latin-1, and their descriptions keep their letters.
std::string to_utf8(std::string text) {
  if (unicode::is_valid_utf8(text)) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// `2024/01/02` or `2024-01-02`.
bool is_date_word(std::string_view word) {
  if (semantic::pkgmeta::is_date(word)) return true;
  std::string slashed(word);
  std::replace(slashed.begin(), slashed.end(), '-', '/');
  return semantic::pkgmeta::is_date(slashed);
}

// `v1.2a`, `V3`, `1.2`, `0.9.1`, `12`: a version, not a word of the description (`3D` is one).
bool is_version_word(std::string_view word) {
  if (word.size() > 1 && (word[0] == 'v' || word[0] == 'V')) return is_digit(word[1]);
  if (word.empty() || !is_digit(word[0])) return false;
  return word.find('.') != std::string_view::npos ||
         std::all_of(word.begin(), word.end(), is_digit);
}

// A closing `(DPC,SPQR)` or `(HO)`: the authors' initials, by an old convention.
void drop_initials(std::string& text) {
  if (text.empty() || text.back() != ')') return;
  const std::size_t open = text.rfind('(');
  if (open == std::string::npos) return;
  const std::string_view inside = std::string_view(text).substr(open + 1, text.size() - open - 2);
  const bool initials =
      std::any_of(inside.begin(), inside.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
      std::all_of(inside.begin(), inside.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || c == ',' || c == ' ' || c == '.' || c == '-' || c == '&' ||
               c == '/';
      });
  if (!initials) return;
  text.resize(open);
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
}

// The description of the catalogue from a release text: without its leading date and version
// and its comments, white space collapsed, cut to kMaxDescription characters at a word end;
// nothing when too short to say anything.
std::optional<std::string> catalogue_description(std::string_view release, std::string_view stem) {
  // TeX comments end their line; what remains is split into words.
  std::vector<std::string_view> words;
  bool comment = false;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i <= release.size(); ++i) {
    const char c = i < release.size() ? release[i] : '\n';
    if (comment) {
      comment = c != '\n';
      continue;
    }
    const bool space = static_cast<unsigned char>(c) <= 0x20;
    const bool percent = c == '%' && (i == 0 || release[i - 1] != '\\');
    if ((space || percent) && start != std::string_view::npos) {
      words.push_back(release.substr(start, i - start));
      start = std::string_view::npos;
    }
    if (percent) {
      comment = true;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
  }
  // Leading dates and versions are not part of the description.
  std::size_t first = 0;
  for (;;) {
    if (first < words.size() && (is_date_word(words[first]) || is_version_word(words[first]))) {
      ++first;
    } else if (first + 1 < words.size() && is_version_word(words[first + 1]) &&
               (words[first] == "v" || words[first] == "V" || words[first] == "version" ||
                words[first] == "Version")) {
      first += 2; // `version 0.5`, `v 1.00`
    } else {
      break;
    }
  }
  std::string out;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  drop_initials(out);
  // Nothing but a remark in parentheses, or the file's own name, describes nothing.
  if (!out.empty() && out.front() == '(' && out.back() == ')') return std::nullopt;
  std::string lower = out;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  std::string lower_stem(stem);
  std::transform(lower_stem.begin(), lower_stem.end(), lower_stem.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (lower == lower_stem || lower == lower_stem + ".sty" || lower == lower_stem + ".cls")
    return std::nullopt;
  const bool has_letter = std::any_of(
      out.begin(), out.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
  if (!has_letter || characters(out) < kMinDescription) return std::nullopt;
  if (characters(out) <= kMaxDescription) return out;
  // Cut at the last space that leaves room for the ellipsis.
  std::size_t cut = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
    if (count == kMaxDescription - 1) break;
    if (out[i] == ' ') cut = i;
    ++count;
  }
  if (cut == 0) return std::nullopt;
  out.resize(cut);
  return out + "\u2026";
}

// The description that a source's first \Provides... command gives.
std::optional<std::string> provided_description(const fs::path& file, std::string_view stem) {
  std::optional<std::string> text = read_file(file);
  if (!text) return std::nullopt;
  const std::string source = to_utf8(std::move(*text));
  static const declarations::ParseDeclarations kNone;
  const parser::ParseOutput output = parser::parse(source, kNone, /*at_letter=*/true, false);
  const semantic::SemanticModel model = semantic::SemanticModel::build_default(output.syntax());
  if (!model.package_info || !model.package_info->description) return std::nullopt;
  return catalogue_description(model.package_info->description->view(), stem);
}

// A stem the lists can carry: one line of a name list, one field of the catalogue.
bool valid_stem(std::string_view stem) {
  if (stem.empty() || stem.front() == '#' || stem == "---") return false;
  return std::none_of(stem.begin(), stem.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '\\' || c == 0x7F;
  });
}

struct Stem {
  std::optional<fs::path> cls; // the installed files, when there are
  std::optional<fs::path> sty;
  std::optional<std::string> package; // the distribution package
  std::optional<std::string> own;     // the description from the file's \Provides... text
  std::string description;
  bool common = false;
};

struct Catalogue {
  std::map<std::string, Stem> stems; // only stems with an installed class or package file
};

// The installed `.sty` and `.cls` files below tex/, by stem; the first in path order wins, a
// file below tex/latex before others.
void find_installed(const fs::path& texmf, std::map<std::string, Stem>& stems,
                    const RunfileIndex& index) {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path tex = texmf / "tex";
  for (fs::recursive_directory_iterator it(tex, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string extension = it->path().extension().string();
    if ((extension == ".sty" || extension == ".cls") && it->is_regular_file(ec))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
    const bool a_latex = a.lexically_relative(tex).generic_string().starts_with("latex/");
    const bool b_latex = b.lexically_relative(tex).generic_string().starts_with("latex/");
    return a_latex != b_latex ? a_latex : a < b;
  });
  for (const fs::path& file : files) {
    const std::string stem = file.stem().string();
    // Not a run file of the distribution (rollback copies), or no name a list can hold.
    if (!index.contains(stem) || !valid_stem(stem)) continue;
    Stem& entry = stems[stem];
    std::optional<fs::path>& slot = file.extension() == ".cls" ? entry.cls : entry.sty;
    if (!slot) slot = file;
  }
}

// The distribution package of a stem: its namesake, else the one named like a folder of the
// installed file's path, else the first by name. When the index names none (texdoc leaves out
// packages without documentation), the folder of the installed file below tex/<format>/, which
// TeX Live names after the package.
std::optional<std::string> distribution_package(const fs::path& tex, const std::string& stem,
                                                const Stem& entry,
                                                const std::set<std::string>& packages) {
  if (packages.empty()) {
    const fs::path& file = entry.sty ? *entry.sty : *entry.cls;
    const fs::path relative = file.lexically_relative(tex);
    auto part = relative.begin();
    if (part == relative.end() || ++part == relative.end()) return std::nullopt;
    const std::string folder = part->string();
    if (std::next(part) == relative.end() || !valid_stem(folder)) return std::nullopt;
    return folder;
  }
  if (packages.contains(stem)) return stem;
  for (const auto& file : {entry.sty, entry.cls}) {
    if (!file) continue;
    for (const auto& part : *file) {
      if (packages.contains(part.string())) return part.string();
    }
  }
  return *packages.begin();
}

std::string fallback_description(const std::string& stem, const Stem& entry) {
  const char* what = entry.sty ? "LaTeX package" : "LaTeX class";
  if (entry.package) return std::string(what) + " from the TeX Live package " + *entry.package;
  return std::string(what) + " " + stem + (entry.sty ? ".sty" : ".cls");
}

tl::expected<Catalogue, std::string> build_catalogue(const Installation& installation) {
  auto index = read_runfile_index(installation.texmf);
  if (!index) return tl::unexpected(index.error());
  Catalogue catalogue;
  find_installed(installation.texmf, catalogue.stems, *index);
  if (catalogue.stems.empty())
    return tl::unexpected("no installed class or package of the run-file index below " +
                          (installation.texmf / "tex").string());

  std::vector<Stem*> entries;
  for (auto& [stem, entry] : catalogue.stems) {
    entry.package = distribution_package(installation.texmf / "tex", stem, entry, index->at(stem));
    entries.push_back(&entry);
  }
  tbb::parallel_for(std::size_t{0}, entries.size(), [&](std::size_t i) {
    Stem& entry = *entries[i];
    const std::string stem = (entry.sty ? entry.sty : entry.cls)->stem().string();
    if (entry.sty) entry.own = provided_description(*entry.sty, stem);
    if (!entry.own && entry.cls) entry.own = provided_description(*entry.cls, stem);
  });

  const auto common = common_bundles();
  for (auto& [stem, entry] : catalogue.stems) {
    entry.common = entry.package && (*entry.package == stem || common.contains(*entry.package));
    if (entry.own) {
      entry.description = *entry.own;
      continue;
    }
    // The distribution package's namesake file speaks for the package.
    if (entry.package) {
      const auto namesake = catalogue.stems.find(*entry.package);
      if (namesake != catalogue.stems.end() && namesake->second.own) {
        entry.description = *namesake->second.own;
        continue;
      }
    }
    entry.description = fallback_description(stem, entry);
  }
  return catalogue;
}

const tl::expected<Catalogue, std::string>& catalogue_of(const Installation& installation) {
  // The three outputs share one reading of the installation.
  static std::mutex mutex;
  static std::map<fs::path, tl::expected<Catalogue, std::string>> cache;
  const std::lock_guard lock(mutex);
  auto it = cache.find(installation.texmf);
  if (it == cache.end())
    it = cache.emplace(installation.texmf, build_catalogue(installation)).first;
  return it->second;
}

constexpr std::string_view kSource =
    "From texdoc's run-file index (texmf-dist/scripts/texdoc/Data.tlpdb.lua) and the installed "
    "files of the TeX installation.";

tl::expected<std::string, std::string> name_list(const Installation& installation, bool classes) {
  const auto& catalogue = catalogue_of(installation);
  if (!catalogue) return tl::unexpected(catalogue.error());
  std::vector<std::string> common;
  std::vector<std::string> tail;
  for (const auto& [stem, entry] : catalogue->stems) {
    if (!(classes ? entry.cls : entry.sty)) continue;
    (entry.common ? common : tail).push_back(stem);
  }
  // The map is in byte order already; each section stays so.
  std::string out = generated_header(
      classes ? "Document classes (stems of .cls files): common and namesake names, then after "
                "--- the long tail, each in byte order."
              : "Packages (stems of .sty files): common and namesake names, then after --- the "
                "long tail, each in byte order.",
      kSource);
  for (const std::string& name : common)
    out += name + '\n';
  out += "---\n";
  for (const std::string& name : tail)
    out += name + '\n';
  return out;
}

} // namespace

tl::expected<std::string, std::string> generate_class_names(const Installation& installation) {
  return name_list(installation, true);
}

tl::expected<std::string, std::string> generate_package_names(const Installation& installation) {
  return name_list(installation, false);
}

tl::expected<std::string, std::string>
generate_package_catalogue(const Installation& installation) {
  const auto& catalogue = catalogue_of(installation);
  if (!catalogue) return tl::unexpected(catalogue.error());
  std::string out = generated_header(
      "Every class and package of the name lists: stem, one-line description and distribution "
      "package (empty when unknown), tab-separated, in byte order of the stem.",
      kSource);
  for (const auto& [stem, entry] : catalogue->stems)
    out += stem + '\t' + entry.description + '\t' + entry.package.value_or("") + '\n';
  return out;
}

} // namespace quorvel::tools::gen_data
