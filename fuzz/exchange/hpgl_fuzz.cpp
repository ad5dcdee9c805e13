// HPGL plot files as HpglToTemp reads them.
#include <cstddef>
#include <cstdint>

#include "exchange/hpgl_reader.h"
#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvd::dxf::fuzz::QuietLog();
    kvd::dxf::ImportHpglBytes(data, size);
    kvd::dxf::fuzz::WalkAndDispose();
    return 0;
}
