// kvdhost export: a drawing written as DXF through libKvdDxf.so.
#pragma once
#include <string>
#include <vector>

namespace kvdhost {

// export IN OUT.dxf [--flavour lw|natural|plain]
int CmdExport(const std::vector<std::string>& args);

}  // namespace kvdhost
