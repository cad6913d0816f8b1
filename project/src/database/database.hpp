#pragma once

#include "bib/parse.hpp"
#include "bib/semantic/model.hpp"
#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "discovery/file_kind.hpp"
#include "model/model.hpp"
#include "parser/edit.hpp"
#include "parser/parse.hpp"
#include "project/citations.hpp"
#include "project/graph.hpp"
#include "project/include.hpp"
#include "project/labels.hpp"
#include "project/options.hpp"
#include "project/package.hpp"
#include "semantic/doc.hpp"
#include "semantic/signature.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The language server's model of the workspace: every file it knows with its text, the
// configuration's declarations and the bibliography aliases as inputs, and the facts derived
// from them, computed when a job first asks and kept until an input they read changes.
//
// The worker thread owns the `IncrementalDb` and is its only writer; request jobs read
// `Snapshot`s on other threads. A snapshot is one revision of the inputs: what it computes is
// shared with later revisions as long as the inputs it read stay the same (a file's facts live
// as long as its text and the declarations are unchanged), so an edit in one file leaves the
// facts of the others in place.
namespace quorvel::incremental {

using SharedText = std::shared_ptr<const std::string>;

// What the database knows of one LaTeX file (any kind but `.bib`): the parse and everything
// read from its tree alone.
struct LatexFacts {
  std::string path;
  discovery::FileKind kind = discovery::FileKind::Tex;
  SharedText text;
  parser::ParseOutput output; // the tree and its parse errors
  // The document's own declarations that the parse used (for a later incremental reparse).
  declarations::ParseDeclarations own_declarations;
  semantic::SemanticModel model;
  semantic::SignatureDb signatures; // the document's own definitions
  std::vector<semantic::doc::DocAssociation> doc_associations;
  std::vector<project::include::IncludeEdgeKey> include_edges;
  std::vector<project::package::PackageEdgeKey> package_edges;
  project::labels::Names labels;
  project::labels::Names references;
  project::labels::Names glossary_keys;
  bool is_document_root = false;
  std::optional<project::PackageOptionFacts> option_facts;
  // The bibliographies the document names, resolved against its directory (absent where the
  // argument is not plain text), and whether it has `\nocite{*}`.
  std::vector<std::optional<std::string>> bibliography_resources;
  bool cites_all = false;

  tree::SyntaxNode root() const { return output.syntax(); }
};

// What the database knows of one `.bib` file.
struct BibFacts {
  std::string path;
  SharedText text;
  bib::Parse parse;
  bib::semantic::Model model;
  std::vector<std::string> cite_names; // entry keys, sorted, without duplicates

  tree::SyntaxNode root() const { return parse.syntax(); }
};

// A registered file and its kind (a path of no known kind counts as `.tex`).
struct ProjectFile {
  std::string path;
  discovery::FileKind kind = discovery::FileKind::Tex;
};

// Raised by a snapshot's query when the worker changes the inputs meanwhile; a job catches it
// and answers as if it had found nothing.
struct Cancelled {};

class Revision;
struct FactCache;

// A read-only view of one revision of the database. Cheap to copy; any thread may use it.
class Snapshot {
public:
  // Every registered file in path order.
  const std::vector<ProjectFile>& workspace_project() const;
  // The normalised registered path equal to `path`, or none.
  std::optional<std::string> registered(std::string_view path) const;
  // The file's text; null when the path is not registered.
  SharedText text(std::string_view path) const;

  // The facts of a registered file; null when it is not registered or of the other language.
  std::shared_ptr<const LatexFacts> latex(std::string_view path) const;
  std::shared_ptr<const BibFacts> bib(std::string_view path) const;

  // The facts of an open document's text: the database's own when its text for the path is
  // equal, else those of `text` parsed now against the database's declarations (not kept).
  std::shared_ptr<const LatexFacts> latex_of_text(std::string_view path, SharedText text) const;
  std::shared_ptr<const BibFacts> bib_of_text(std::string_view path, SharedText text) const;

  // The configuration's declarations.
  const declarations::ResolvedDeclarations& declarations() const;

  // The signatures in force in a file: those of the workspace packages it loads (each after
  // what it loads), then its own definitions, then the configuration's declarations; a later
  // source replaces an earlier entry of the same name.
  semantic::SignatureDb scope_signatures(std::string_view path) const;

  const project::graph::IncludeGraph& project_graph() const;
  const project::graph::PackageGraph& package_graph() const;
  const project::ResolvedLabels& resolved_labels() const;
  const project::ResolvedPackageOptions& resolved_package_options() const;
  const project::ResolvedCitations& resolved_citations() const;

  // Throws `Cancelled` when the worker has asked the running computations to stop.
  void check_cancelled() const;

private:
  friend class IncrementalDb;
  std::shared_ptr<const Revision> revision_;
};

// The worker's handle on the database: the inputs and their writers.
class IncrementalDb {
public:
  IncrementalDb();
  ~IncrementalDb();
  IncrementalDb(const IncrementalDb&) = delete;
  IncrementalDb& operator=(const IncrementalDb&) = delete;

  // Absolute, with "." and name/".." pairs removed lexically; no link is followed.
  static std::string normalize_path(std::string_view path);

  bool has_file(std::string_view path) const;
  // Every registered path, in path order.
  std::vector<std::string> files() const;
  // Whether the registered file's text has these bytes (false when it is not registered).
  bool file_text_equals(std::string_view path, std::string_view text) const;

  // Registers the path or replaces its text. Equal text changes nothing.
  void set_file_text(std::string_view path, std::string text);
  void set_file_text_shared(std::string_view path, SharedText text);
  // Records the editor's edits since the last text, for an incremental reparse; none when the
  // text was replaced whole.
  void set_file_entries(std::string_view path, std::optional<std::vector<parser::Edit>> edits);
  // Whether a file was registered.
  bool remove_file(std::string_view path);

  // Whether the declarations changed.
  bool set_declarations(declarations::ResolvedDeclarations declarations);

  // The file found for a bibliography as a document names it, or none.
  std::optional<std::string> has_bibliography_alias(std::string_view written) const;
  // Whether the aliases changed.
  bool set_bibliography_alias(std::string_view written, std::string_view resolved);

  // The current revision, for a job.
  Snapshot snapshot() const;
  // Asks the computations on earlier snapshots to stop.
  void cancel_running();

private:
  void publish(std::shared_ptr<Revision> next);
  std::shared_ptr<const Revision> current_;
  std::shared_ptr<FactCache> cache_;
};

} // namespace quorvel::incremental
