// The extents of an import's element list, gathered while the list grows:
// every end point, and the points of each arc's circle at 0, 90, 180 and 270
// degrees that lie on the arc. Taking the records in soon after they are
// written finds them still in the cache; one walk over the finished list of
// a large drawing would read them all back from memory.
#pragma once
#include "kvd/element.h"

namespace kvd::dxf {

class ListExtents {
public:
    // Takes in the records after the last one taken (from `head` on the
    // first call) up to and including `tail`. Records taken in must not
    // change or leave the list afterwards.
    void TakeUpTo(const TTempElement* head, const TTempElement* tail);
    // Grows the drawing extents by the box gathered so far.
    void Commit() const;

private:
    void Add(double x, double y);
    bool MinorArcInside(double x0, double y0, double x1, double y1, double b) const;

    const TTempElement* last_ = nullptr;
    double px_ = 0, py_ = 0;  // the previous end point, for the next arc
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    bool any_ = false;
};

}  // namespace kvd::dxf
