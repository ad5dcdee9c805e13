// The DXF import: reads a text DXF file into ImportList through the appender.
#pragma once
#include <string>

#include "kvd/kvddxf.h"

namespace kvd::dxf {

// Reads `path` (UTF-8 file name) into ImportList; `info` in: byte 30 asks
// for a report of unrecognised group codes; out: the extents. Throws
// kvd::Error when the file cannot be opened or a number cannot be read.
void ImportDxfFile(const std::string& path, TDxfImportInfo& info);

}  // namespace kvd::dxf
