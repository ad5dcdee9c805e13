// The DXF export: a drawing (and the work plane) written as a DXF file in one
// of three flavours chosen by the options.
#pragma once
#include <cstdint>
#include <string>

#include "kvd/element.h"

namespace kvd::dxf {

// Writes the file `path` (UTF-8 name) from the caller's lists, which are only
// read. `flags` is DXFout's flag word. Throws kvd::Error naming the file when
// it cannot be written; an old file of that name then stays as it was.
void WriteDxfFile(const std::string& path, TTempElement* listA, TTempElement* drawing, TTempElement* listC,
                  std::uint16_t flags);

}  // namespace kvd::dxf
