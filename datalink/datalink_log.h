// The log of Ardatalink: opened once per library load, on the first export call.
#pragma once

namespace kvd::datalink {

// The log file of this library in the host folder. The family's module
// numbers name shared files (a number past the table gives "LOG.TXT", which
// other programs write and trim too), so the library keeps a name of its own.
inline constexpr const char* kLogFileName = "LOGDATALINK.TXT";

// Opens the log the first time it is called.
void EnsureLog();

}  // namespace kvd::datalink
