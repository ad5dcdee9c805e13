// A Latin cross with bevelled edges as a height field.
#pragma once
#include <vector>

namespace tomb_samples {

// Heights 0 (slab) .. 1 on `columns` x `rows` samples, row 0 at the top; the
// cross fills the field but for a margin of a twentieth of its width.
std::vector<double> CrossField(int columns, int rows);

}  // namespace tomb_samples
