/*
 * Holds the texts and declarations of a project as revisions, and computes facts about single
 * files and about the whole project on demand. A change copies the current Revision, alters the
 * copy and publishes it, so an earlier Snapshot keeps reading the inputs it was taken with.
 * Revisions share one FactCache, which carries the facts of untouched files over a change, while
 * graphs, labels, options and citations start empty in each revision. A Snapshot query normalises
 * its path and goes through its Revision to the cache. Cancelling raises the cache's epoch, and
 * work from older snapshots throws Cancelled at its next check.
 */
#include "database/database.hpp"

#include "database/once_value.hpp"
#include "incremental/parse_latex.hpp"
#include "parser/reparse/reparse.hpp"
#include "project/paths.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <span>
#include <unordered_map>

namespace quorvel::incremental {

namespace {

parser::ParseFlags flags_of(discovery::FileKind kind) {
  return {.at_letter = discovery::at_letter(kind), .dtx = discovery::is_dtx(kind)};
}

// A path whose extension gives no known kind counts as Tex, so such a file is parsed as LaTeX and
// takes part in the project.
discovery::FileKind kind_of(std::string_view path) {
  return discovery::file_kind_from_path(std::filesystem::path(path))
      .value_or(discovery::FileKind::Tex);
}

// The view points into `directory`, which must outlive it; build_latex() keeps the string in a
// local for that reason. An empty directory means no base at all, not an empty one.
std::optional<std::string_view> base_of(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  return directory;
}

// A null `a` equals nothing, not even an empty `b`. When both point at the same buffer, the
// characters are not compared.
bool same_text(const SharedText& a, std::string_view b) {
  return a && (a->data() == b.data() || *a == b);
}

// The parse of an edited text from the parse of the text before the edits, when every edit can
// be reparsed in place; nothing otherwise.
std::optional<ParsedLatex> reparse(const LatexFacts& base, std::span<const parser::Edit> edits,
                                   std::string_view text) {
  // No recorded edits means nothing is known about how the text came about, so the caller has to
  // parse in full.
  if (edits.empty()) return std::nullopt;
  const parser::ParseFlags flags = flags_of(base.kind);
  const parser::reparse::ReparseInput input(*base.text, base.output.errors, base.output.green,
                                            base.own_declarations, flags.at_letter, flags.dtx);
  auto output = parser::reparse::apply_edits(input, edits, text);
  if (!output) return std::nullopt;
  ParsedLatex parsed;
  parsed.output.errors = std::move(output->errors);
  parsed.output.green = std::move(output->green);
  // Reparsing in place does not collect declarations again; the ones found by the base parse are
  // carried over.
  parsed.declarations = base.own_declarations;
  return parsed;
}

// Given `parsed`, the full parse is skipped, but everything derived from the tree is still
// computed anew. The result depends on the path, the text and `run`, which is why the cache checks
// both the text and the declarations generation.
std::shared_ptr<const LatexFacts> build_latex(std::string path, SharedText text,
                                              const declarations::ResolvedDeclarations& run,
                                              std::optional<ParsedLatex> parsed = std::nullopt) {
  auto facts = std::make_shared<LatexFacts>();
  facts->path = std::move(path);
  // `path` has been moved from by now, so the kind is read from the stored copy.
  facts->kind = kind_of(facts->path);
  facts->text = std::move(text);
  if (!parsed) parsed = parse_latex(*facts->text, flags_of(facts->kind), run);
  facts->output = std::move(parsed->output);
  facts->own_declarations = std::move(parsed->declarations);
  // The tree comes from the stored output, so the output must be in place before this line, and
  // the model before the labels, references and glossary keys below that are collected from it.
  const tree::SyntaxNode root = facts->output.syntax();
  facts->model = semantic::SemanticModel::build(root, run);
  facts->signatures = semantic::define::scan_signatures(root, *facts->text);
  facts->doc_associations = semantic::doc::doc_associations(root);
  const std::string directory = project::paths::parent(facts->path);
  const std::optional<std::string_view> base = base_of(directory);
  facts->include_edges = project::include::include_edges(root, base);
  facts->package_edges = project::package::edge_keys(root, base);
  facts->labels = project::labels::collect_labels(facts->model);
  facts->references = project::labels::collect_refs(facts->model);
  facts->glossary_keys = project::labels::collect_glossary_keys(facts->model);
  facts->is_document_root = project::is_document_root(root);
  facts->option_facts = project::options::extract_option_facts(facts->path, root, facts->model);
  facts->bibliography_resources = project::citations::bibliography_resources(root, base);
  facts->cites_all = facts->model.nocite_all;
  return facts;
}

std::shared_ptr<const BibFacts> build_bib(std::string path, SharedText text) {
  auto facts = std::make_shared<BibFacts>();
  facts->path = std::move(path);
  facts->text = std::move(text);
  facts->parse = bib::parse(*facts->text);
  facts->model = bib::semantic::Model::build(facts->parse.syntax());
  for (const bib::semantic::Entry& entry : facts->model.entries) {
    facts->cite_names.push_back(entry.key);
  }
  // unique() drops only neighbouring duplicates, so the names are sorted first: keys b, a, b
  // become a, b, b and then a, b. An entry key defined twice thus appears once in cite_names,
  // while the model keeps both entries.
  std::sort(facts->cite_names.begin(), facts->cite_names.end());
  facts->cite_names.erase(std::unique(facts->cite_names.begin(), facts->cite_names.end()),
                          facts->cite_names.end());
  return facts;
}

bool is_bib(discovery::FileKind kind) {
  return kind == discovery::FileKind::Bib;
}

} // namespace

// The facts of every file, kept across revisions: an entry stays valid while the file's text
// and the declarations it was computed with are the ones of the asking revision. One thread
// computes an entry; others asking meanwhile wait for it.
struct FactCache {
  struct Entry {
    // Compared by pointer, not by content. set_file_text_shared() keeps the old pointer when the
    // content is equal, so setting the same text again does not invalidate the entry.
    SharedText text;
    std::uint64_t declarations = 0;
    // A future that is not valid() means nobody has asked for these facts yet, or that the last
    // attempt failed.
    std::shared_future<std::shared_ptr<const LatexFacts>> latex;
    std::shared_future<std::shared_ptr<const BibFacts>> bib;
  };
  // The last parse of a file and the editor's edits since its text, from which the next text
  // is reparsed in place instead of in full.
  struct Reparse {
    // Null until the first parse of the file has finished, since edits may be recorded before
    // that.
    std::shared_ptr<const LatexFacts> base;
    std::uint64_t declarations = 0;
    std::vector<parser::Edit> pending;
    std::size_t pending_bytes = 0;
  };
  std::unordered_map<std::string, Reparse> reparses;
  // Guards `entries` and `reparses`. It is not recursive and is not held while a file is parsed,
  // so that other files can be looked up meanwhile.
  std::mutex mutex;
  std::unordered_map<std::string, Entry> entries;
  // Raised to cancel the computations of every snapshot taken before.
  std::atomic<std::uint64_t> epoch{0};
};

// One revision of the inputs, and the project-wide results computed from it on first use.
class Revision {
public:
  std::map<std::string, SharedText> files; // normalised path to text, in path order
  std::shared_ptr<const declarations::ResolvedDeclarations> declarations;
  // Stands in for comparing whole declaration sets: cache entries and reparse bases that carry
  // another generation are not used.
  std::uint64_t declarations_generation = 0;
  std::map<std::string, std::string> aliases; // written path to resolved path
  std::shared_ptr<FactCache> cache;
  std::uint64_t epoch = 0;

  // The files with their kinds, in path order. Each path here is also a key of `files`, which the
  // files.at() calls below rely on.
  std::vector<ProjectFile> project;

  // Computed on first use; a cancelled computation leaves the result to the next asker.
  OnceValue<project::graph::IncludeGraph> include_graph;
  OnceValue<project::graph::PackageGraph> package_graph;
  OnceValue<project::ResolvedLabels> labels;
  OnceValue<project::ResolvedPackageOptions> options;
  OnceValue<project::ResolvedCitations> citations;

  void check_cancelled() const {
    // Relaxed order is enough because only the counter itself is compared; no other data is handed
    // over through it. The test is for inequality, so a revision runs on only while its own number
    // is the current one.
    if (cache->epoch.load(std::memory_order_relaxed) != epoch) throw Cancelled{};
  }

  // Returns the facts in `slot` of the path's entry, running `build` if no one has. Under the lock
  // the first asker puts its future into the slot and becomes the one to compute; later askers
  // find a valid future and block in get(). `slot` selects the LaTeX or the BibTeX half of the
  // entry, so both kinds share this logic.
  template <class Facts, class Build>
  std::shared_ptr<const Facts>
  facts(const std::string& path, const SharedText& text,
        std::shared_future<std::shared_ptr<const Facts>> FactCache::Entry::*slot,
        Build build) const {
    std::promise<std::shared_ptr<const Facts>> promise;
    std::shared_future<std::shared_ptr<const Facts>> future;
    bool compute = false;
    {
      const std::lock_guard lock(cache->mutex);
      FactCache::Entry& entry = cache->entries[path];
      // A snapshot of an older revision also lands here and replaces the entry with its own text.
      // Results stay right, but two revisions that ask in turn for different texts of one file
      // make each other compute again.
      if (entry.text != text || entry.declarations != declarations_generation) {
        // Both slots are emptied together, since facts of either kind belong to the old text or
        // declarations.
        entry = FactCache::Entry{text, declarations_generation, {}, {}};
      }
      if (!(entry.*slot).valid()) {
        entry.*slot = promise.get_future().share();
        compute = true;
      }
      // The copy shares the result's state, so the facts still arrive if the entry is replaced or
      // erased after the lock is released.
      future = entry.*slot;
    }
    if (compute) {
      try {
        // Runs without the lock: building is slow, and the builder in latex() takes the same mutex
        // itself.
        promise.set_value(build());
      } catch (...) {
        // A failed computation is forgotten, so that the next request tries again.
        promise.set_exception(std::current_exception());
        const std::lock_guard lock(cache->mutex);
        auto found = cache->entries.find(path);
        // The entry may have been removed or given another text meanwhile; a slot that belongs to
        // a different text must be left alone.
        if (found != cache->entries.end() && found->second.text == text) {
          (found->second.*slot) = {};
        }
        // Askers already waiting get the same exception from the future; this passes it on to the
        // caller that did the work.
        throw;
      }
    }
    return future.get();
  }

  std::shared_ptr<const LatexFacts> latex(const std::string& path, const SharedText& text) const {
    // The builder locks twice, once to copy the base and the edits and once to store the result,
    // so set_file_entries() can add edits during the parse.
    return facts<LatexFacts>(path, text, &FactCache::Entry::latex, [&] {
      std::shared_ptr<const LatexFacts> base;
      std::vector<parser::Edit> edits;
      {
        const std::lock_guard lock(cache->mutex);
        auto found = cache->reparses.find(path);
        // A tree parsed under other declarations may have another shape, so it cannot serve as the
        // base.
        if (found != cache->reparses.end() &&
            found->second.declarations == declarations_generation) {
          base = found->second.base;
          edits = found->second.pending;
        }
      }
      std::optional<ParsedLatex> parsed;
      if (base) parsed = reparse(*base, edits, *text);
      auto built = build_latex(path, text, *declarations, std::move(parsed));
      // The new parse is the base of the next edits; the edits it already holds are used up.
      const std::lock_guard lock(cache->mutex);
      FactCache::Reparse& entry = cache->reparses[path];
      // Edits recorded during the parse stand after the copied ones and must stay. With 3 edits
      // copied and 1 added since, pending holds 4, the first 3 go and 1 remains. If the list was
      // cleared meanwhile, min() gives 0 and nothing is erased.
      const std::size_t used = std::min(edits.size(), entry.pending.size());
      entry.pending.erase(entry.pending.begin(), entry.pending.begin() + used);
      entry.pending_bytes = 0;
      for (const parser::Edit& edit : entry.pending)
        entry.pending_bytes += edit.insert.size();
      entry.base = built;
      entry.declarations = declarations_generation;
      return built;
    });
  }
  std::shared_ptr<const BibFacts> bib(const std::string& path, const SharedText& text) const {
    return facts<BibFacts>(path, text, &FactCache::Entry::bib,
                           [&] { return build_bib(path, text); });
  }

  // Calls `use` with the path and facts of every LaTeX file of the project, in path order.
  template <class Use>
  void for_each_latex(Use use) const {
    for (const ProjectFile& file : project) {
      if (is_bib(file.kind)) continue;
      // Checked before each file, so a cancelled run stops between files rather than in the middle
      // of a parse. Facts of the files already done stay in the cache for the next run.
      check_cancelled();
      use(file.path, *latex(file.path, files.at(file.path)));
    }
  }

  const project::graph::IncludeGraph& include() const {
    return include_graph.get([&] {
      std::vector<project::graph::IncludeFacts> facts;
      for_each_latex([&](const std::string& path, const LatexFacts& file) {
        facts.emplace_back(path, file.include_edges);
      });
      return project::graph::build_include_graph(facts);
    });
  }

  const project::graph::PackageGraph& packages() const {
    return package_graph.get([&] {
      std::vector<project::graph::PackageFacts> facts;
      for_each_latex([&](const std::string& path, const LatexFacts& file) {
        facts.emplace_back(path, file.package_edges);
      });
      return project::graph::build_package_graph(facts);
    });
  }

  const project::ResolvedLabels& resolved_labels() const {
    return labels.get([&] {
      std::vector<project::labels::LabelDocument> documents;
      for_each_latex([&](const std::string& path, const LatexFacts& file) {
        documents.push_back({path, file.labels, file.references, file.is_document_root});
      });
      // include() fills its own once-value from inside this one. That works because the include
      // graph does not ask for labels in return; a dependency in both directions would never
      // finish.
      return project::labels::resolve(documents, include());
    });
  }

  const project::ResolvedPackageOptions& package_options() const {
    return options.get([&] {
      project::ResolvedPackageOptions resolved;
      for_each_latex([&](const std::string&, const LatexFacts& file) {
        // Files without option facts add nothing to the result.
        if (file.option_facts) resolved.insert(*file.option_facts);
      });
      return resolved;
    });
  }

  const project::ResolvedCitations& resolved_citations() const {
    return citations.get([&] {
      std::vector<project::citations::CitationDocument> documents;
      project::citations::BibliographyNames names;
      // Walks the project itself instead of using for_each_latex(), because bibliographies are
      // needed here too: they supply the names, and LaTeX files supply the documents.
      for (const ProjectFile& file : project) {
        check_cancelled();
        if (is_bib(file.kind)) {
          names.insert_or_assign(file.path, bib(file.path, files.at(file.path))->cite_names);
          continue;
        }
        auto facts = latex(file.path, files.at(file.path));
        documents.push_back(
            {file.path, facts->bibliography_resources, facts->cites_all, facts->is_document_root});
      }
      project::citations::BibliographyAliases alias_map;
      for (const auto& [written, resolved] : aliases)
        alias_map.insert_or_assign(written, resolved);
      return project::citations::resolve(documents, include(), names, alias_map);
    });
  }
};

// --- Snapshot ---

const std::vector<ProjectFile>& Snapshot::workspace_project() const {
  return revision_->project;
}

// Gives back the normalised form, which is the key the file is stored under, or nothing when the
// file is not in this revision.
std::optional<std::string> Snapshot::registered(std::string_view path) const {
  std::string normal = IncrementalDb::normalize_path(path);
  if (!revision_->files.contains(normal)) return std::nullopt;
  return normal;
}

SharedText Snapshot::text(std::string_view path) const {
  auto found = revision_->files.find(IncrementalDb::normalize_path(path));
  return found == revision_->files.end() ? nullptr : found->second;
}

// Returns null both for a path that is not registered and for a bibliography; bib() does the
// reverse for files of other kinds.
std::shared_ptr<const LatexFacts> Snapshot::latex(std::string_view path) const {
  check_cancelled();
  const std::string normal = IncrementalDb::normalize_path(path);
  auto found = revision_->files.find(normal);
  if (found == revision_->files.end() || is_bib(kind_of(normal))) return nullptr;
  return revision_->latex(normal, found->second);
}

std::shared_ptr<const BibFacts> Snapshot::bib(std::string_view path) const {
  check_cancelled();
  const std::string normal = IncrementalDb::normalize_path(path);
  auto found = revision_->files.find(normal);
  if (found == revision_->files.end() || !is_bib(kind_of(normal))) return nullptr;
  return revision_->bib(normal, found->second);
}

// Facts for a text that need not be the registered one. If it matches the registered text the
// cache answers; otherwise the facts are built on the spot and not stored, so asking again costs a
// full parse.
std::shared_ptr<const LatexFacts> Snapshot::latex_of_text(std::string_view path,
                                                          SharedText text) const {
  check_cancelled();
  const std::string normal = IncrementalDb::normalize_path(path);
  auto found = revision_->files.find(normal);
  if (found != revision_->files.end() && text && same_text(found->second, *text)) {
    // Passes the registered pointer, not `text`: the cache compares pointers, and an equal text in
    // another buffer would throw the entry away.
    return revision_->latex(normal, found->second);
  }
  if (!text) return nullptr;
  return build_latex(normal, std::move(text), *revision_->declarations);
}

std::shared_ptr<const BibFacts> Snapshot::bib_of_text(std::string_view path,
                                                      SharedText text) const {
  check_cancelled();
  const std::string normal = IncrementalDb::normalize_path(path);
  auto found = revision_->files.find(normal);
  if (found != revision_->files.end() && text && same_text(found->second, *text)) {
    return revision_->bib(normal, found->second);
  }
  if (!text) return nullptr;
  return build_bib(normal, std::move(text));
}

const declarations::ResolvedDeclarations& Snapshot::declarations() const {
  return *revision_->declarations;
}

// Collects the signatures visible in a file in a fixed order: packages in scope first, then the
// file's own, then those of the declarations. Packages that are not registered files are skipped.
semantic::SignatureDb Snapshot::scope_signatures(std::string_view path) const {
  check_cancelled();
  const std::string normal = IncrementalDb::normalize_path(path);
  semantic::SignatureDb db;
  for (const std::string& package :
       project::graph::packages_in_scope(revision_->packages(), normal)) {
    auto found = revision_->files.find(IncrementalDb::normalize_path(package));
    if (found == revision_->files.end() || is_bib(kind_of(found->first))) continue;
    // The package name is the file name without its last extension: /p/my.pkg.sty gives my.pkg.
    const std::string stem = std::filesystem::path(found->first).stem().string();
    semantic::SignatureDb::merge(db, revision_->latex(found->first, found->second)->signatures,
                                 std::string_view(stem));
  }
  // Null when the path is unknown or a bibliography; the packages and declarations still count
  // then.
  if (auto own = latex(normal)) semantic::SignatureDb::extend(db, own->signatures);
  semantic::SignatureDb::extend(db, revision_->declarations->signatures);
  return db;
}

const project::graph::IncludeGraph& Snapshot::project_graph() const {
  check_cancelled();
  return revision_->include();
}

const project::graph::PackageGraph& Snapshot::package_graph() const {
  check_cancelled();
  return revision_->packages();
}

const project::ResolvedLabels& Snapshot::resolved_labels() const {
  check_cancelled();
  return revision_->resolved_labels();
}

const project::ResolvedPackageOptions& Snapshot::resolved_package_options() const {
  check_cancelled();
  return revision_->package_options();
}

const project::ResolvedCitations& Snapshot::resolved_citations() const {
  check_cancelled();
  return revision_->resolved_citations();
}

void Snapshot::check_cancelled() const {
  revision_->check_cancelled();
}

// --- IncrementalDb ---

namespace {

// Copies the inputs and shares the cache, but leaves the once-values empty, as they were computed
// from the old inputs. The epoch is not copied either; the caller sets it through publish() or
// cancel_running(). Texts are shared pointers, so their characters are not duplicated.
std::shared_ptr<Revision> copy_of(const Revision& revision) {
  auto next = std::make_shared<Revision>();
  next->files = revision.files;
  next->declarations = revision.declarations;
  next->declarations_generation = revision.declarations_generation;
  next->aliases = revision.aliases;
  next->cache = revision.cache;
  next->project = revision.project;
  return next;
}

} // namespace

IncrementalDb::IncrementalDb() : cache_(std::make_shared<FactCache>()) {
  auto first = std::make_shared<Revision>();
  // An empty set rather than null, because set_declarations() and the parses dereference it
  // without a test.
  first->declarations = std::make_shared<const declarations::ResolvedDeclarations>();
  first->cache = cache_;
  current_ = std::move(first);
}

IncrementalDb::~IncrementalDb() = default;

// Makes the one spelling of a path used as a key in all the maps. It works on the path's text and
// does not resolve symbolic links: /a/./b/../c/ becomes /a/c. An empty path stays empty instead of
// turning into the working directory.
std::string IncrementalDb::normalize_path(std::string_view path) {
  if (path.empty()) return {};
  std::filesystem::path input(path);
  if (input.is_relative()) {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    // If the working directory cannot be read, the path stays relative and is still tidied up.
    if (!error) input = cwd / input;
  }
  std::filesystem::path out;
  for (const std::filesystem::path& part : input) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // A normal last part is cancelled by the "..". At the root there is nothing above, so /../x
      // becomes /x. A relative path with nothing left to cancel keeps it, so ../../x stays as it
      // is.
      if (out.has_filename() && out.filename() != "..") {
        out = out.parent_path();
      } else if (!(out.has_root_path() && out == out.root_path())) {
        out /= "..";
      }
      continue;
    }
    out /= part;
  }
  std::string text = out.string();
  // The size test keeps the root "/" from becoming empty.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

bool IncrementalDb::has_file(std::string_view path) const {
  return current_->files.contains(normalize_path(path));
}

std::vector<std::string> IncrementalDb::files() const {
  std::vector<std::string> paths;
  paths.reserve(current_->files.size());
  for (const auto& [path, text] : current_->files)
    paths.push_back(path);
  return paths;
}

bool IncrementalDb::file_text_equals(std::string_view path, std::string_view text) const {
  auto found = current_->files.find(normalize_path(path));
  return found != current_->files.end() && same_text(found->second, text);
}

void IncrementalDb::set_file_text(std::string_view path, std::string text) {
  set_file_text_shared(path, std::make_shared<const std::string>(std::move(text)));
}

// Equal text publishes nothing, so the current revision keeps its computed project-wide results. A
// null text is ignored.
void IncrementalDb::set_file_text_shared(std::string_view path, SharedText text) {
  if (!text) return;
  const std::string normal = normalize_path(path);
  auto found = current_->files.find(normal);
  if (found != current_->files.end() && same_text(found->second, *text)) return;
  auto next = copy_of(*current_);
  const bool added = found == current_->files.end();
  next->files.insert_or_assign(normal, std::move(text));
  // A file's kind depends on its path alone, so new text for a known file leaves the list as it
  // is. For a new file the list is rebuilt from the map, which keeps it in path order.
  if (added) {
    next->project.clear();
    for (const auto& [file, unused] : next->files)
      next->project.push_back({file, kind_of(file)});
  }
  publish(std::move(next));
}

// Records how a file's text changed, for the next parse to use; the text itself is set separately
// and no revision is published. Without a value the changes are unknown and the recorded ones are
// dropped. Edits are kept in the order given.
void IncrementalDb::set_file_entries(std::string_view path,
                                     std::optional<std::vector<parser::Edit>> edits) {
  // More than this many edits, or inserted bytes, since the last parse: a full parse is cheaper.
  constexpr std::size_t kMostEdits = 16;
  constexpr std::size_t kMostEditBytes = 65536;
  const std::string normal = normalize_path(path);
  const std::lock_guard lock(cache_->mutex);
  if (!edits) {
    if (auto found = cache_->reparses.find(normal); found != cache_->reparses.end()) {
      found->second.pending.clear();
      found->second.pending_bytes = 0;
    }
    return;
  }
  FactCache::Reparse& entry = cache_->reparses[normal];
  for (parser::Edit& edit : *edits) {
    entry.pending_bytes += edit.insert.size();
    entry.pending.push_back(std::move(edit));
  }
  // Both limits are inclusive: 16 edits are kept, a 17th empties the list. A parse that finds the
  // list empty runs in full.
  if (entry.pending.size() > kMostEdits || entry.pending_bytes > kMostEditBytes) {
    entry.pending.clear();
    entry.pending_bytes = 0;
  }
}

bool IncrementalDb::remove_file(std::string_view path) {
  const std::string normal = normalize_path(path);
  if (!current_->files.contains(normal)) return false;
  auto next = copy_of(*current_);
  next->files.erase(normal);
  std::erase_if(next->project, [&](const ProjectFile& file) { return file.path == normal; });
  {
    const std::lock_guard lock(cache_->mutex);
    // Drops the facts and the reparse base, so a file later added under this path does not start
    // from the removed one's tree.
    cache_->entries.erase(normal);
    cache_->reparses.erase(normal);
  }
  publish(std::move(next));
  return true;
}

bool IncrementalDb::set_declarations(declarations::ResolvedDeclarations declarations) {
  if (declarations == *current_->declarations) return false;
  auto next = copy_of(*current_);
  next->declarations =
      std::make_shared<const declarations::ResolvedDeclarations>(std::move(declarations));
  // Outdates each cached entry without touching it; an entry is replaced when its file is next
  // asked for.
  ++next->declarations_generation;
  publish(std::move(next));
  return true;
}

std::optional<std::string> IncrementalDb::has_bibliography_alias(std::string_view written) const {
  auto found = current_->aliases.find(normalize_path(written));
  if (found == current_->aliases.end()) return std::nullopt;
  return found->second;
}

// Both paths are normalised, so different spellings of one alias count as the same. Returns false,
// with no new revision, if the alias already leads there.
bool IncrementalDb::set_bibliography_alias(std::string_view written, std::string_view resolved) {
  const std::string from = normalize_path(written);
  const std::string to = normalize_path(resolved);
  auto found = current_->aliases.find(from);
  if (found != current_->aliases.end() && found->second == to) return false;
  auto next = copy_of(*current_);
  next->aliases.insert_or_assign(from, to);
  publish(std::move(next));
  return true;
}

// Only shares the pointer, so taking a snapshot is cheap, and the revision lives as long as some
// snapshot holds it.
Snapshot IncrementalDb::snapshot() const {
  Snapshot snapshot;
  snapshot.revision_ = current_;
  return snapshot;
}

void IncrementalDb::cancel_running() {
  // The new epoch goes on a copy. Snapshots share the current revision, so raising its own number
  // would let the very work that should stop run on.
  auto next = copy_of(*current_);
  // fetch_add() returns the old value: from 4 the cache goes to 5 and the copy gets 5, while
  // snapshots that carry 4 throw at their next check.
  next->epoch = cache_->epoch.fetch_add(1) + 1;
  current_ = std::move(next);
}

// Takes over the present epoch without raising it, so a mere change of inputs does not cancel
// running work; that takes cancel_running().
void IncrementalDb::publish(std::shared_ptr<Revision> next) {
  next->epoch = cache_->epoch.load();
  current_ = std::move(next);
}

} // namespace quorvel::incremental
