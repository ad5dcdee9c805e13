// The HPGL import: pen moves, lines, circles and arcs of a plot file into
// ImportList, in plotter units.
#pragma once
#include <string>

namespace kvd::dxf {

// Reads `path` into ImportList. Throws kvd::Error when it cannot be opened.
void ImportHpglFile(const std::string& path);

}  // namespace kvd::dxf
