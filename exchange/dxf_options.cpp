#include "exchange/dxf_options.h"

#include <cstring>

#include "base/appender.h"
#include "platform/host_folder.h"

namespace kvd::dxf {

TDxfOptions DxfOptions{};

std::string DxfOptionsPath() { return platform::JoinHostPath(platform::HostFolder(), "KvdDxf.DEF"); }

void LoadDxfOptions() {
    std::memset(&DxfOptions, 0, sizeof DxfOptions);
    // The options file itself is read by the options file reader (to come).
    InchUnits = DxfOptions.Bit(obInchToMm);
}

void SaveDxfOptions() {}

}  // namespace kvd::dxf
