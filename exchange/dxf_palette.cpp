#include "exchange/dxf_palette.h"

#include <cmath>
#include <cstdlib>

namespace kvd::dxf {

std::array<std::uint32_t, 256> DxfColours{};

namespace {

constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Entries 10..249: 24 hues 15 degrees apart, ten shades each. The shade k
// picks the brightness (pairs of k share one); odd k blend the hue half way
// towards white before the brightness is applied.
std::uint32_t HueShade(int index) {
    static constexpr int kBrightness[5] = {255, 204, 153, 127, 76};
    const double hue = (index / 10 - 1) * 15.0;
    const int k = index % 10;
    // The fully saturated colour of the hue, each channel 0..1.
    auto channel = [hue](double offset) {
        const double h = std::fmod(hue + offset, 360.0);
        if (h < 60) return h / 60;
        if (h < 180) return 1.0;
        if (h < 240) return (240 - h) / 60;
        return 0.0;
    };
    const double c[3] = {channel(120), channel(0), channel(240)};  // red, green, blue
    unsigned rgb[3];
    for (int j = 0; j < 3; ++j) {
        const double v = (k % 2) ? 0.5 + c[j] / 2 : c[j];
        rgb[j] = static_cast<unsigned>(std::floor(v * kBrightness[k / 2]));
    }
    return Rgb(rgb[0], rgb[1], rgb[2]);
}

const std::array<std::uint32_t, 256>& Palette() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        const std::uint32_t first[9] = {Rgb(255, 0, 0),     Rgb(255, 255, 0),   Rgb(0, 255, 0),
                                        Rgb(0, 255, 255),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
                                        Rgb(255, 255, 255), Rgb(128, 128, 128), Rgb(192, 192, 192)};
        for (int i = 1; i <= 9; ++i) t[i] = first[i - 1];
        for (int i = 10; i <= 249; ++i) t[i] = HueShade(i);
        const std::uint32_t greys[6] = {Rgb(0x33, 0x33, 0x34), Rgb(0x5B, 0x5B, 0x5B), Rgb(0x84, 0x84, 0x84),
                                        Rgb(0xAD, 0xAD, 0xAD), Rgb(0xD6, 0xD6, 0xD6), Rgb(0xFF, 0xFF, 0xFF)};
        for (int i = 250; i <= 255; ++i) t[i] = greys[i - 250];
        return t;
    }();
    return table;
}

}  // namespace

void FillDxfPalette(std::uint32_t* table) {
    const auto& p = Palette();
    for (int i = 1; i < 256; ++i) table[i] = p[i];
}

std::uint8_t NearestDxfColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const auto& p = Palette();
    int best = 1;
    int bestDistance = 1 << 30;
    for (int i = 1; i < 256; ++i) {
        const std::uint32_t c = p[i];
        const int d = std::abs(static_cast<int>(c & 0xFF) - r) + std::abs(static_cast<int>((c >> 8) & 0xFF) - g) +
                      std::abs(static_cast<int>((c >> 16) & 0xFF) - b);
        if (d < bestDistance) {  // strictly smaller: the lowest index wins a tie
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace kvd::dxf
