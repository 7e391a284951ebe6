// The checker tables of every known configuration version and their default entries.
#pragma once

#include <cstdint>
#include <span>

#include "common/vcd/config/ZAMConfigChecker.h"

struct ZAMCheckerTableInfo {
  std::uint32_t version;
  std::uint16_t capabilityMask;
  std::span<const ZAMCheckerTableEntry> entries;
};

// The 62 checker tables in the order in which the conversion graph attaches them.
std::span<const ZAMCheckerTableInfo> zamCheckerTables();
// The table of a version, or null for an unknown one.
const ZAMCheckerTableInfo* findZamCheckerTable(std::uint32_t version);
// Whether the version's table allows `tag` in the analysis block; `unknown` for a version
// without a table.
bool zamVersionAllowsAnalysisTag(std::uint32_t version, std::uint16_t tag, bool unknown);
// Default entry Dn (1..20), header included; null for any other n.
const std::uint8_t* zamCheckerDefaultEntry(unsigned n);
// Whole size (header included) of such an entry: 4 + its length field; 0 for null.
std::uint32_t zamEntrySize(const std::uint8_t* entry);
