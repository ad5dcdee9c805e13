// Number texts of the DXF export: at most `decimals` decimals, rounded (exact
// halves away from zero), trailing zeros and a trailing point removed, "-0"
// written as "0" and zero as "0.0". Coordinates use 6 decimals, texts 3.
#pragma once
#include <cstddef>
#include <string>

namespace kvd::dxf {

inline constexpr int kDxfCoordinateDecimals = 6;
inline constexpr int kDxfTextDecimals = 3;

// Room a formatted number needs at most (a sign, 309 integral digits of the
// largest double, a point and the decimals).
inline constexpr std::size_t kDxfRealMaxChars = 330;

// Writes the text of x at `out` (room for kDxfRealMaxChars) and returns the
// end. `decimals` is 0..9.
char* FormatDxfReal(char* out, double x, int decimals);
std::string DxfReal(double x, int decimals = kDxfCoordinateDecimals);

}  // namespace kvd::dxf
