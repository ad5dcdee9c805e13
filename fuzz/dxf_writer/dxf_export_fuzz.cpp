// Element lists of any content (every byte of each 64-byte record, links
// apart) through the DXF export in each flavour, with the options that change
// what is written: the file must end with EOF, hold whole lines only, and
// never spell a number as "nan" or "inf".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/element_list.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_out_buffer.h"
#include "exchange/dxf_writer.h"
#include "exchange/import_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    kvd::TTempElement* head = nullptr;
    kvd::TTempElement* tail = nullptr;
    for (std::size_t i = 1; i + 64 <= size && i < 1 + 64 * 500; i += 64) {
        kvd::TTempElement e;
        std::memcpy(&e, data + i, 64);
        kvd::AppendElement(head, tail, e);
    }
    kvd::dxf::DxfOptions = kvd::dxf::TDxfOptions{};
    // Selector bits 0..3: option bits 1 (lightweight), 2 (Z as 0), 4 (natural), 9 (class layers).
    kvd::dxf::DxfOptions.OptionBits = ((selector & 1u) << 1) | (selector & 2u) << 1 | ((selector & 4u) << 2) |
                                      ((selector & 8u) << 6);
    const std::uint16_t flags = selector & 0x80 ? 1 : 0;  // work plane: the list is also list C
    kvd::dxf::DxfOutBuffer out;
    kvd::dxf::BuildDxf(out, nullptr, head, flags ? head : nullptr, flags);
    const std::string_view text = out.view();
    if (text.size() < 10 || text.substr(text.size() - 10) != "  0\r\nEOF\r\n") std::abort();
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t eol = text.find("\r\n", at);
        if (eol == std::string_view::npos) std::abort();
        const std::string_view line = text.substr(at, eol - at);
        if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos) std::abort();
        if (line == "nan" || line == "-nan" || line == "inf" || line == "-inf") std::abort();
        at = eol + 2;
    }
    if (lines % 2 != 0) std::abort();
    kvd::dxf::ImportMessages().clear();
    kvd::DisposeElementList(head);
    return 0;
}
