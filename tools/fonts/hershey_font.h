// Hershey vector fonts in the text form of Debian's hershey-fonts-data
// (".jhf"): one glyph per entry, strokes of points on an integer grid with
// Y pointing down.
#pragma once
#include <string>
#include <vector>

#include "engine/font_file.h"
#include "tools/fonts/path_fit.h"

namespace kvd::fonttools {

struct HersheyGlyph {
    int left = 0, right = 0;
    std::vector<std::vector<Pt>> strokes;  // grid coordinates, Y down
};

// The glyphs of a .jhf text in file order (the files list the printable
// ASCII characters from the space on). Malformed entries end the list.
std::vector<HersheyGlyph> ParseHershey(const std::string& text);

struct HersheyCompileStats {
    int glyphs = 0, lines = 0, arcs = 0;
    double maxDeviation = 0;  // in character heights
};

// The glyphs as font glyphs for codes 32, 33, ...: scaled so the capital H
// is one character high with its foot on the baseline, arcs fitted within
// `tolerance` character heights.
std::vector<fonts::FontGlyph> CompileHershey(const std::vector<HersheyGlyph>& glyphs, double tolerance,
                                            HersheyCompileStats& stats);

}  // namespace kvd::fonttools
