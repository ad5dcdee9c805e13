#include "host/dxf_options_command.h"

#include "host/errors.h"

namespace kvdhost {

int CmdDxfOptions(const std::vector<std::string>& args) { throw HostError("dxf-options: not built yet"); }

}  // namespace kvdhost
