#include "host/export_command.h"

#include "host/errors.h"

namespace kvdhost {

int CmdExport(const std::vector<std::string>& args) { throw HostError("export: not built yet"); }

}  // namespace kvdhost
