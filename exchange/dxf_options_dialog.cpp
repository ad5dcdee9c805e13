#include "exchange/dxf_options_dialog.h"

#include "base/log.h"
#include "exchange/dxf_options.h"

namespace kvd::dxf {

void ShowDxfOptionsDialog(const std::string& language) {
    LoadDxfOptions();
    WriteLog("TDxfForm: not built yet");
}

}  // namespace kvd::dxf
