#include "exchange/dxf_writer.h"

#include "base/log.h"

namespace kvd::dxf {

void WriteDxfFile(const std::string& path, TTempElement*, TTempElement*, TTempElement*, std::uint16_t) {
    WriteLog("DXF export not built yet: " + path);
}

}  // namespace kvd::dxf
