// Windows metafiles as WMFtoTemp reads them.
#include <cstddef>
#include <cstdint>

#include "exchange/wmf_reader.h"
#include "import_fuzz_support.h"

// Each input is read as one metafile, and the list it leaves is walked and disposed before
// returning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvd::dxf::fuzz::QuietLog();
    kvd::dxf::ImportWmfBytes(data, size);
    kvd::dxf::fuzz::WalkAndDispose();
    return 0;
}
