// kvdhost export: a drawing written as DXF through libKvdDxf.so.
#pragma once
#include <string>
#include <vector>

#include "kvd/element.h"

namespace kvdhost {

// Which flavour the export writes: the one the host folder's KvdDxf.DEF
// chooses, or one asked for.
enum class DxfFlavourChoice { FromOptions, Lightweight, Natural, Plain };

// "lw", "natural", "plain"; throws UsageError for anything else.
DxfFlavourChoice ParseDxfFlavour(const std::string& name);

// Writes `elements` as the DXF file `outPath` through DXFout, as the CAM host
// calls it (no work plane). The library reads its options from a private
// host folder made for the call: a copy of `hostDir`'s KvdDxf.DEF with the
// flavour bits set as asked, so the user's own options file is never
// changed. Throws HostError (or the library's kvd::Error) naming the file.
void ExportDxf(const std::vector<kvd::TTempElement>& elements, const std::string& outPath,
               DxfFlavourChoice flavour, const std::string& hostDir);

// The elements of any drawing kvdhost reads: the JSON form, a piece file, or
// a DXF, HPGL or WMF file read through libKvdDxf.so.
std::vector<kvd::TTempElement> ReadAnyDrawing(const std::string& path);

// export IN OUT.dxf [--flavour lw|natural|plain] [--host-dir DIR]
int CmdExport(const std::vector<std::string>& args);

}  // namespace kvdhost
