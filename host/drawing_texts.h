// The texts of an imported drawing, decoded from their records for views: a
// header record of kind 9 (position in X and Y, number of characters in
// Bulge, height in Correction, rotation in degrees in Aux) and continuation
// records of the same kind with the characters (base/text_part.h).
#pragma once
#include <string>
#include <vector>

#include "kvd/element.h"

namespace kvdhost {

struct DrawnText {
    std::string text;       // UTF-8, control characters shown as blanks
    double x = 0, y = 0;    // record coordinates of the first character's baseline
    double height = 0;      // mm
    double rotation = 0;    // degrees, counter-clockwise in the file (clockwise with Y down)
};

// Every complete text of the list. A header whose continuation records are
// missing or of another kind (the templates' marking names) is left out.
std::vector<DrawnText> DrawnTexts(const std::vector<kvd::TTempElement>& elements);

// A rough box for a text (average character width 0.6 of the height), as
// four corners in record coordinates, for extents.
std::vector<std::pair<double, double>> TextCorners(const DrawnText& t);

}  // namespace kvdhost
