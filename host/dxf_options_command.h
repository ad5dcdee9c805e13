// kvdhost dxf-options: the exchange options dialog of libKvdDxf.so, run
// through DXFout's dialog mode as the CAM host runs it.
#pragma once
#include <string>
#include <vector>

namespace kvdhost {

struct DxfOptionsResult {
    bool saved = false;           // the options file was written (OK)
    bool workPlaneOption = false; // flag bit 4 after the dialog
};

// Runs the dialog with `language` (empty: the language of the options
// file). A person answers it when `interactive` and a display is there;
// otherwise the automation script in force does. Throws HostError when the
// script fails.
DxfOptionsResult RunDxfOptions(const std::string& hostDir, const std::string& language, bool interactive);

// dxf-options [--language NAME] [--script FILE] [--host-dir DIR] [--interactive]
int CmdDxfOptions(const std::vector<std::string>& args);

}  // namespace kvdhost
