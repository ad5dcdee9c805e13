// The contours of a drawing as closed runs of points for the 3D view: end
// points of lines, and arcs broken into points with the preview's count.
#pragma once
#include <vector>

#include "kvd/element.h"

namespace kvd::view3d {

struct Point2 {
    double x = 0, y = 0;
};
using Contour = std::vector<Point2>;

// Intermediate points of an arc: round(|sweep| * radius * factor) kept in
// 4..30. The preview uses factor = 0.1 * its pixels per millimetre.
int ArcPointCount(long double sweep, long double radius, double factor);

// One contour per start element, skipping non-geometric elements; a contour
// of fewer than three points encloses nothing and is left out.
std::vector<Contour> ContoursOfList(const TTempElement* head, double arcFactor);

}  // namespace kvd::view3d
