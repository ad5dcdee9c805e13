// kvdhost import: a DXF, HPGL or WMF file read through libKvdDxf.so as the
// CAM host reads it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kvd/element.h"
#include "kvd/kvddxf.h"

namespace kvdhost {

enum class ImportFormat { Dxf, Hpgl, Wmf };

// By extension (.dxf; .plt .hpgl .hgl .hp2; .wmf, any case), else by the
// first bytes of the file. Throws HostError when neither tells.
ImportFormat DetectImportFormat(const std::string& path);
const char* FormatName(ImportFormat f);

struct ImportResult {
    ImportFormat format = ImportFormat::Dxf;
    std::vector<kvd::TTempElement> elements;  // as the export returned them
    kvd::TDxfImportInfo info{};               // DXF only
    // The collected warnings of a DXF import, and kvdhost's own: a drawing in
    // inches read as millimetres.
    std::vector<std::string> warnings;
    std::string skippedEntities;              // the library's log line "Entities not imported: ..."
    bool inInches = false;                    // the info record names inches
    std::vector<std::uint32_t> palette;       // the library's colour table, entry 0 black
};

// Loads libKvdDxf.so and follows the calling order: list pointer cleared
// (and the info record prepared), the export called, the list copied, then
// DisposeDXFfromTEMP. `hostDir` is the folder of the options and log files.
// Throws HostError with the export's message when the export throws (the
// list is given back first).
ImportResult ImportDrawing(const std::string& path, const std::string& hostDir, bool reportCodes = false);

// "name: HPGL, 12 elements, 3 contours (2 closed), x 0..16800 y -11880..0
// plotter units (0.025 mm), no warnings"
std::string ImportSummary(const std::string& path, const ImportResult& r);

// Copies with each contour coloured from the palette by its ColorIndex
// (contours that carry their own colour keep it), for views.
std::vector<kvd::TTempElement> WithPaletteColours(std::vector<kvd::TTempElement> elements,
                                                  const std::vector<std::uint32_t>& palette);

// import FILE [--json OUT] [--svg OUT] [--host-dir DIR] [--report-codes]
int CmdImport(const std::vector<std::string>& args);

}  // namespace kvdhost
