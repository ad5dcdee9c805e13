#include "datalink/datalink_log.h"

#include "base/log.h"
#include "platform/host_folder.h"

namespace kvd::datalink {

void EnsureLog() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    Log() = LogState{};  // lines waiting for the file are kept; OpenLog writes them
    OpenLog(platform::JoinHostPath(platform::HostFolder(), kLogFileName),
            "LOG-FILE " + platform::HostExecutableBaseName());
}

}  // namespace kvd::datalink
