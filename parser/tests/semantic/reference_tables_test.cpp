/*
 * Checks the lookups that sort command names into references, citations, glossary commands and
 * tracked commands. Names are passed without a backslash and matched with case. A name that
 * belongs to no group gets a fixed "other" value or false, and the tests pin several of the
 * enumerators down by number as well as by name.
 */
#include "semantic/reference_tables.hpp"

#include <gtest/gtest.h>

namespace quorvel::semantic {
namespace {

TEST(ReferenceTables, ReferenceKinds) {
  EXPECT_EQ(reference_kind("ref"), ReferenceKind::Ref);
  EXPECT_EQ(reference_kind("nameref"), ReferenceKind::Nameref);
  // Comparing the plain numbers makes the test fail when enumerators are reordered or one is
  // inserted before these.
  EXPECT_EQ(static_cast<int>(reference_kind("cref")), 5);
  EXPECT_EQ(static_cast<int>(reference_kind("Cref")), 6);
  EXPECT_EQ(static_cast<int>(reference_kind("cpageref")), 9);
  for (const char* other : {"CREF", "label", "", "refx", "\\ref", "Ref"}) {
    EXPECT_EQ(static_cast<int>(reference_kind(other)), 255) << other;
  }
  // Tells whether `a,b` is two keys or one: \cref takes a list, \nameref a single key that may
  // contain a comma.
  EXPECT_FALSE(splits_keys_at_commas(ReferenceKind::Nameref));
  EXPECT_TRUE(splits_keys_at_commas(ReferenceKind::Cref));
  EXPECT_TRUE(splits_keys_at_commas(ReferenceKind::Cpageref));
  EXPECT_FALSE(splits_keys_at_commas(ReferenceKind::None));
}

TEST(ReferenceTables, CitationKinds) {
  EXPECT_EQ(static_cast<int>(citation_kind("nocite")), 1);
  for (const char* citing :
       {"cite", "Fnotecite", "footfullcite", "Citefullauthor", "citeyearpar"}) {
    EXPECT_EQ(citation_kind(citing), CitationKind::Cite) << citing;
  }
  // Capitalised forms are accepted name by name, not by a rule: Citefullauthor cites, but Nocite
  // is unknown.
  for (const char* other : {"citation", "CITE", "", "Nocite", "bibliography"}) {
    EXPECT_EQ(static_cast<int>(citation_kind(other)), 2) << other;
  }
}

TEST(ReferenceTables, GlossaryCommands) {
  EXPECT_EQ(glossary_definition_kind("newglossaryentry"), GlossaryEntryKind::Entry);
  EXPECT_EQ(glossary_definition_kind("longprovideglossaryentry"), GlossaryEntryKind::Entry);
  EXPECT_EQ(glossary_definition_kind("newacronym"), GlossaryEntryKind::Acronym);
  EXPECT_EQ(glossary_definition_kind("newabbreviation"), GlossaryEntryKind::Abbreviation);
  // gls uses an entry and does not define one, so it is found by is_glossary_reference below and
  // not here.
  EXPECT_EQ(static_cast<int>(glossary_definition_kind("gls")), 255);

  for (const char* yes : {"gls", "GLSpl", "Glsxtrfull", "glsadd", "acrshort", "Acrlongpl",
                          "ACRfull", "acrfullpl", "Acrshortpl"}) {
    EXPECT_TRUE(is_glossary_reference(yes)) << yes;
  }
  // The near misses show that the whole name has to fit: acr lacks a form, acrshortx has a tail,
  // and ACRFULL and aCrlong have the wrong case.
  for (const char* no : {"acr", "acrshortx", "ACRFULL", "aCrlong", "acrpl", "Glsxtr", ""}) {
    EXPECT_FALSE(is_glossary_reference(no)) << no;
  }
}

TEST(ReferenceTables, TrackedCommands) {
  // The tracked set spans the groups tested above (nocite, newabbreviation) and adds names such as
  // label, tag and the commands that define colours. Using a colour with color is not tracked.
  for (const char* yes :
       {"tag", "hyperref", "label", "nocite", "colorlet", "definecolor", "providecolor", "Vref",
        "parencite", "Glsplural", "ACRlong", "newabbreviation"}) {
    EXPECT_TRUE(is_tracked_command(yes)) << yes;
  }
  for (const char* no : {"textbf", "section", "color", "newcommand", ""}) {
    EXPECT_FALSE(is_tracked_command(no)) << no;
  }
}

} // namespace
} // namespace quorvel::semantic
