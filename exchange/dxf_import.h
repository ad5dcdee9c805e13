// The DXF import: reads a text DXF file into ImportList through the appender.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kvd/kvddxf.h"

namespace kvd::dxf {

// What an import saw besides its records, for callers that report on it
// (kvdhost's import summary).
struct DxfImportSummary {
    // Entity names the reader does not convert, with how often each was met
    // in the ENTITIES section.
    std::vector<std::pair<std::string, std::size_t>> skippedEntities;
    std::uint16_t release = 0;  // from $ACADVER (0 when absent)
    double units = 0.0;         // $INSUNITS
    bool unitsSeen = false;
    bool stoppedEarly = false;  // time limit or right button
};

// Reads `path` (UTF-8 file name) into ImportList; `info` in: byte 30 asks
// for a report of unrecognised group codes; out: the extents. Loads the
// options and the palette first. Throws kvd::Error when the file cannot be
// opened, is a binary DXF, or a number cannot be read (naming the line).
void ImportDxfFile(const std::string& path, TDxfImportInfo& info, DxfImportSummary* summary = nullptr);

// The same on DXF text in memory, with the options and palette as they are.
void ImportDxfData(std::string_view data, TDxfImportInfo& info, DxfImportSummary* summary = nullptr);

// "Entities not imported: HATCH x3, SOLID x1", most frequent first; the line
// the import writes to the log.
std::string SkippedEntitiesLine(const std::unordered_map<std::string, std::size_t>& skipped);

// True when the list of a DXF import starts with its information record and
// that record says the drawing's units are inches ($INSUNITS 1): callers
// warn then, unless the inch option scaled the drawing already.
bool ImportIsInInches(const TTempElement* head);

// Name of a $INSUNITS value ("mm", "inches" ...), nullptr when it has none.
const char* UnitName(double units);

// Milliseconds after which an import stops reading (10 s).
extern std::uint32_t DxfImportTimeLimitMs;
// Most records one import makes from block inserts (a few nested blocks can
// multiply into more than memory holds); the rest is left out with a warning.
extern std::uint64_t DxfInsertRecordLimit;

}  // namespace kvd::dxf
