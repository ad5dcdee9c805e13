#include "exchange/dxf_import.h"

#include "base/log.h"
#include "exchange/import_list.h"

namespace kvd::dxf {

void ImportDxfFile(const std::string& path, TDxfImportInfo& info) {
    BeginImportList();
    WriteLog("DXF import not built yet: " + path);
    EndImportList();
    FillImportInfo(info);
}

}  // namespace kvd::dxf
