#include "exchange/hpgl_reader.h"

#include "base/log.h"
#include "exchange/import_list.h"

namespace kvd::dxf {

void ImportHpglFile(const std::string& path) {
    BeginImportList();
    WriteLog("HPGL import not built yet: " + path);
    EndImportList();
}

}  // namespace kvd::dxf
