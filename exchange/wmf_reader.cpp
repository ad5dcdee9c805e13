#include "exchange/wmf_reader.h"

#include "base/log.h"
#include "exchange/import_list.h"

namespace kvd::dxf {

void ImportWmfFile(const std::string& path) {
    BeginImportList();
    WriteLog("WMF import not built yet: " + path);
    EndImportList();
}

}  // namespace kvd::dxf
