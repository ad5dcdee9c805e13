// kvdhost import: a DXF, HPGL or WMF file read through libKvdDxf.so as the
// CAM host reads it.
#pragma once
#include <string>
#include <vector>

namespace kvdhost {

// import FILE [--json OUT] [--svg OUT] [--host-dir DIR]
int CmdImport(const std::vector<std::string>& args);

}  // namespace kvdhost
