// The WMF import: the polylines and polygons of a Windows metafile into
// ImportList, in millimetres.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kvd::dxf {

// Reads `path` into ImportList (files shorter than 10 bytes give an empty
// list). The headers are checked on the first 40 bytes: a file that does not
// start with a metafile header (at 0 or after a placeable header) gives an
// empty list and a log line without being read further; the rest is read up
// to the length the standard header gives (the whole file when that length
// is absurd). Throws kvd::Error when it cannot be opened or read.
void ImportWmfFile(const std::string& path);
// The same on bytes already in memory.
void ImportWmfBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kvd::dxf
