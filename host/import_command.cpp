#include "host/import_command.h"

#include "host/errors.h"

namespace kvdhost {

int CmdImport(const std::vector<std::string>& args) { throw HostError("import: not built yet"); }

}  // namespace kvdhost
