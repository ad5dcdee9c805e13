// The DXF export: a drawing (and the work plane) written as a DXF file in one
// of three flavours chosen by the options and the caller's flag word.
#pragma once
#include <cstdint>
#include <string>

#include "exchange/dxf_out_buffer.h"
#include "kvd/element.h"

namespace kvd::dxf {

// The whole file into `out`, with the options in DxfOptions. `flags` is
// DXFout's flag word (bit 0: the work-plane export). The lists are only read.
void BuildDxf(DxfOutBuffer& out, const TTempElement* listA, const TTempElement* drawing,
              const TTempElement* listC, std::uint16_t flags);

// Writes the file `path` (UTF-8 name) from the caller's lists, which are only
// read: the bytes go to a temporary file in the same folder, renamed over
// `path` when complete. Throws kvd::Error naming the file when it cannot be
// written; an old file of that name then stays as it was.
void WriteDxfFile(const std::string& path, TTempElement* listA, TTempElement* drawing, TTempElement* listC,
                  std::uint16_t flags);

}  // namespace kvd::dxf
