// The DXF colour palette and the nearest palette colour of a true colour.
#include <array>

#include "exchange/dxf_palette.h"
#include "exchange_support.h"

namespace kvd::dxf::test {
namespace {

std::uint32_t Bgr(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

TEST(DxfPalette, Entries) {
    std::array<std::uint32_t, 256> table;
    table.fill(0xDEADBEEF);
    FillDxfPalette(table.data());
    EXPECT_EQ(table[0], 0xDEADBEEFu) << "entry 0 is the caller's";
    const struct {
        int index;
        std::uint32_t rgb;
    } cases[] = {
        {1, 0xFF0000},   {2, 0xFFFF00},   {3, 0x00FF00},   {4, 0x00FFFF},   {5, 0x0000FF},
        {6, 0xFF00FF},   {7, 0xFFFFFF},   {8, 0x808080},   {9, 0xC0C0C0},   {10, 0xFF0000},
        {11, 0xFF7F7F},  {12, 0xCC0000},  {18, 0x4C0000},  {19, 0x4C2626},  {20, 0xFF3F00},
        {30, 0xFF7F00},  {90, 0x00FF00},  {134, 0x009999}, {135, 0x4C9999}, {170, 0x0000FF},
        {249, 0x4C262F}, {250, 0x333334}, {251, 0x5B5B5B}, {252, 0x848484}, {253, 0xADADAD},
        {254, 0xD6D6D6}, {255, 0xFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(table[c.index], Bgr(c.rgb)) << "entry " << c.index;
}

TEST(DxfPalette, NearestColour) {
    const struct {
        std::uint8_t r, g, b;
        int index;
    } cases[] = {
        {255, 0, 0, 1},       // also entry 10: the lowest number wins
        {255, 255, 255, 7},   // also entry 255
        {250, 5, 5, 1},       // near red
        {0, 153, 153, 134},   // exact
        {76, 153, 152, 135},  // one step off
        {0x33, 0x33, 0x34, 250},
        {0, 0, 0, 18},        // black: 18, 98 and 178 are 76 away, the grey 250 is 154
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestDxfColour(c.r, c.g, c.b), c.index) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

}  // namespace
}  // namespace kvd::dxf::test
