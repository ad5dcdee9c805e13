// The filter a glyph's elements pass before they are compiled.
#pragma once
#include <vector>

#include "engine/font_file.h"

namespace kvd::fonts {

// Drops a line or arc (codes 1 to 3) that ends within `minimumDistance` of
// the end of the element before it (the one kept), so the layout never
// makes segments too short to machine. Then thins out start elements that
// begin an empty contour: of a run of start elements only the last is kept
// (the pen moved on without drawing), and a start element at the end of the
// glyph is dropped. Elements of other codes pass unchanged.
std::vector<GlyphElement> FilterGlyphElements(const std::vector<GlyphElement>& elements, double minimumDistance);

}  // namespace kvd::fonts
