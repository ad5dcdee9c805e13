// Outline fonts read through FreeType: every contour of a glyph as a closed
// path of lines and biarcs, outer contours counter-clockwise and holes
// clockwise (Y up).
#pragma once
#include <string>
#include <vector>

#include "engine/font_file.h"

namespace kvd::fonttools {

struct OutlineCompileStats {
    int glyphs = 0, lines = 0, arcs = 0;
    int outerContours = 0, holes = 0;  // by the sense they run in
    double maxDeviation = 0;           // in character heights, over every curve
};

// The glyphs of codes 32-126 and 160-255 that the font has, scaled so the
// capital H is one character high; curves within `tolerance` character
// heights. False with a message on stderr when the font cannot be read.
bool CompileOutlineFont(const std::string& path, double tolerance, std::vector<fonts::FontGlyph>& glyphs,
                        OutlineCompileStats& stats, std::string& familyName);

}  // namespace kvd::fonttools
