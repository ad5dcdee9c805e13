// Any bytes as a DXF file: the import must end, throw nothing but kvd::Error,
// and leave a list whose links hold together.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/log.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_options.h"
#include "exchange/import_list.h"
#include "kvd/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvd::dxf::DxfImportTimeLimitMs = 2000;
    kvd::dxf::DxfInsertRecordLimit = 200000;
    // The first byte picks options: report codes, zero Z, inches.
    kvd::dxf::DxfOptions = kvd::dxf::TDxfOptions{};
    kvd::TDxfImportInfo info{};
    if (size > 0) {
        info.NotEmpty = data[0] & 1;
        kvd::dxf::DxfOptions.OptionBits = static_cast<std::uint32_t>(data[0] >> 1) & 0x3Fu;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        kvd::dxf::ImportDxfData(text, info);
    } catch (const kvd::Error&) {
    }
    const kvd::TTempElement* prev = nullptr;
    for (const kvd::TTempElement* e = kvd::dxf::ImportListHead; e; e = e->Next) {
        if (static_cast<const kvd::TTempElement*>(e->Prev) != prev) std::abort();
        prev = e;
    }
    if (prev != kvd::dxf::ImportListTail) std::abort();
    kvd::dxf::DisposeImportList();
    // Nothing may outlive the input: an input that ends with more allocations
    // than frees costs a whole-heap leak check after it. The log stays on (its
    // lines carry layer names and texts from the file), but without an open
    // log file its lines wait in memory, so they are dropped here.
    std::string().swap(kvd::dxf::ImportMessages());
    kvd::ResetLogForTesting();
    return 0;
}
