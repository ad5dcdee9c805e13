/*
 * Runs two passes over the glyph's elements: the first drops segments that end too close to the
 * last element kept, the second removes start elements that begin no drawing, looking one element
 * ahead.
 */
#include "engine/glyph_filter.h"

#include <cmath>

#include "kvd/element.h"

namespace kvd::fonts {

std::vector<GlyphElement> FilterGlyphElements(const std::vector<GlyphElement>& elements, double minimumDistance) {
    std::vector<GlyphElement> near;
    near.reserve(elements.size());
    for (const GlyphElement& e : elements) {
        const unsigned code = KindCode(e.kind);
        // The distance is measured from the last element kept, not from a dropped one. For
        // example, with a minimum of 0.0005, an end point 0.0003 away is dropped, and the next end
        // point, 0.0006 from the same kept point, is kept. A segment with nothing kept before it
        // always passes.
        if (IsSegmentCode(code) && !near.empty()) {
            const GlyphElement& p = near.back();
            if (std::hypot(double(e.x) - p.x, double(e.y) - p.y) < minimumDistance) continue;
        }
        near.push_back(e);
    }
    std::vector<GlyphElement> out;
    out.reserve(near.size());
    for (std::size_t i = 0; i < near.size(); ++i) {
        if (KindCode(near[i].kind) == ecStart) {
            // A start element is kept only when a non-start element follows it.
            const bool last = i + 1 == near.size();
            if (last || KindCode(near[i + 1].kind) == ecStart) continue;
        }
        out.push_back(near[i]);
    }
    return out;
}

}  // namespace kvd::fonts
