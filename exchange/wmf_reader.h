// The WMF import: the polylines and polygons of a Windows metafile into
// ImportList, in millimetres.
#pragma once
#include <string>

namespace kvd::dxf {

// Reads `path` into ImportList. Throws kvd::Error when it cannot be opened.
void ImportWmfFile(const std::string& path);

}  // namespace kvd::dxf
