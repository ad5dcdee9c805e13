// The WMF import: the polylines and polygons of a Windows metafile into
// ImportList, in millimetres.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kvd::dxf {

// Reads `path` into ImportList (files shorter than 10 bytes give an empty
// list). Throws kvd::Error when it cannot be opened or read.
void ImportWmfFile(const std::string& path);
// The same on bytes already in memory.
void ImportWmfBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kvd::dxf
