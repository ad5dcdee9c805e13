// A rose seen from above, as a smooth height field: five rings of petals,
// the inner ones higher, and two leaves below the flower.
#pragma once
#include <vector>

namespace tomb_samples {

struct RoseSample {
    double Height = 0;  // 0 (slab) .. 1 (top of the bud)
    bool Leaf = false;  // the height comes from a leaf, not a petal
};

// The field on a square of `pixels` x `pixels`, row 0 at the top, softened
// by a small blur so that petal edges are slopes rather than steps.
std::vector<RoseSample> RoseField(int pixels);

}  // namespace tomb_samples
