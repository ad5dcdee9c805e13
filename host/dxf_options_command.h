// kvdhost dxf-options: the exchange options dialog of libKvdDxf.so.
#pragma once
#include <string>
#include <vector>

namespace kvdhost {

// dxf-options [--language NAME] [--script FILE] [--host-dir DIR]
int CmdDxfOptions(const std::vector<std::string>& args);

}  // namespace kvdhost
