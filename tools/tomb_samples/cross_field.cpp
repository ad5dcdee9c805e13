#include "cross_field.h"

#include <algorithm>
#include <cmath>

namespace tomb_samples {

namespace {

constexpr double kPi = 3.14159265358979323846;

// How far (x, y) lies inside the rectangle, 0 at or outside its edges.
double Inside(double x, double y, double left, double top, double right, double bottom) {
    return std::max(0.0, std::min({x - left, right - x, y - top, bottom - y}));
}

}  // namespace

std::vector<double> CrossField(int columns, int rows) {
    // In units of the field's width: the cross is 0.9 wide, its arms 0.2 thick.
    const double height = static_cast<double>(rows) / columns;
    const double m = 0.05, arm = 0.2, bar = m + 0.26 * (height - 2 * m);
    const double bevel = 0.07;
    std::vector<double> f(static_cast<std::size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x = (c + 0.5) / columns, y = (r + 0.5) / columns;
            const double d = std::max(Inside(x, y, 0.5 - arm / 2, m, 0.5 + arm / 2, height - m),
                                      Inside(x, y, m, bar, 1 - m, bar + arm));
            // A rounded bevel up to a top that swells a little towards the middle of each arm.
            const double edge = std::sin(std::min(d / bevel, 1.0) * kPi / 2);
            f[static_cast<std::size_t>(r) * columns + c] = edge * (0.85 + 0.15 * std::min(d / (arm / 2), 1.0));
        }
    }
    return f;
}

}  // namespace tomb_samples
