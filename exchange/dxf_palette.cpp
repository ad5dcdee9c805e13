#include "exchange/dxf_palette.h"

namespace kvd::dxf {

std::array<std::uint32_t, 256> DxfColours{};

void FillDxfPalette(std::uint32_t* table) {
    // The palette itself comes with the palette work (to come).
    for (int i = 1; i < 256; ++i) table[i] = 0;
}

std::uint8_t NearestDxfColour(std::uint8_t, std::uint8_t, std::uint8_t) { return 7; }

}  // namespace kvd::dxf
