// The DXF colour palette: colour numbers 1..255 as screen colours, and the
// nearest colour number of a true colour.
#pragma once
#include <array>
#include <cstdint>

namespace kvd::dxf {

// The palette of the current import, 0x00BBGGRR values; entry 0 unused.
extern std::array<std::uint32_t, 256> DxfColours;

// Fills entries 1..255 of `table` (0x00BBGGRR); entry 0 is left alone.
void FillDxfPalette(std::uint32_t* table);
// The palette entry (1..255) nearest to a true colour: smallest sum of the
// channel differences, the lowest number on ties.
std::uint8_t NearestDxfColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace kvd::dxf
