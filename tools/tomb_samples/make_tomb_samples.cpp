// kvd-make-tomb-samples: draws the sample items of the tombstone tab.
//
//   kvd-make-tomb-samples HEIGHTS_FOLDER PICTURE_FOLDER
//
// In HEIGHTS_FOLDER: rose-heights.png and cross-heights.png, 16-bit grey
// height images for kvd-make-relief.
// In PICTURE_FOLDER: FIORE.JPG (the same rose rendered in colour on white),
// GRANITO.JPG (a granite background), ALLORO.ZW7 (a laurel branch) and
// CROCE.ZW7 (a cross), the last two as line drawings to engrave.
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/files/host_drawing_file.h"
#include "cross_field.h"
#include "engravings.h"
#include "rose_field.h"

namespace {

bool Save(const QImage& image, const std::string& path, const char* format, int quality = -1) {
    if (image.save(QString::fromStdString(path), format, quality)) return true;
    std::fprintf(stderr, "kvd-make-tomb-samples: cannot write %s\n", path.c_str());
    return false;
}

// Heights 0..1, row by row, as a 16-bit grey image.
QImage HeightImage(int columns, int rows, const std::function<double(std::size_t)>& height) {
    QImage img(columns, rows, QImage::Format_Grayscale16);
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(img.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            const double h = std::clamp(height(static_cast<std::size_t>(y) * columns + x), 0.0, 1.0);
            row[x] = static_cast<std::uint16_t>(std::lround(h * 65535));
        }
    }
    return img;
}

// The rose lit from the upper left: red petals, green leaves, white around.
QImage FlowerPicture(int pixels) {
    const auto field = tomb_samples::RoseField(pixels);
    auto h = [&](int x, int y) {
        x = std::clamp(x, 0, pixels - 1);
        y = std::clamp(y, 0, pixels - 1);
        return field[static_cast<std::size_t>(y) * pixels + x].Height;
    };
    const double lx = -0.45, ly = -0.55, lz = 0.70;  // towards the light; Y grows downwards
    const double relief = 0.12 * pixels;              // heights in pixel units, for the slopes
    QImage img(pixels, pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const auto& s = field[static_cast<std::size_t>(y) * pixels + x];
            const double gx = (h(x + 1, y) - h(x - 1, y)) * relief / 2, gy = (h(x, y + 1) - h(x, y - 1)) * relief / 2;
            const double len = std::sqrt(gx * gx + gy * gy + 1);
            const double light = std::max(0.0, (-gx * lx - gy * ly + lz) / len);
            const double shade = 0.25 + 0.85 * light;
            double r, g, b;
            if (s.Leaf) {
                r = 40, g = 110 + 40 * s.Height, b = 45;
            } else {
                r = 150 + 90 * s.Height, g = 18 + 20 * s.Height, b = 40;
            }
            // Fade into the white paper where the field comes down to the slab.
            const double cover = std::clamp(s.Height / 0.03, 0.0, 1.0);
            auto mix = [&](double c) { return static_cast<int>(std::clamp(255 * (1 - cover) + c * shade * cover, 0.0, 255.0)); };
            row[x] = qRgb(mix(r), mix(g), mix(b));
        }
    }
    return img;
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double Lattice(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return Hash(x, y, seed) / 4294967295.0; }

// Smoothly interpolated value noise, 0..1.
double Noise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int64_t>(fx)), iy = static_cast<std::uint32_t>(static_cast<std::int64_t>(fy));
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Grey granite: a cloudy ground with dark and light grains.
QImage GranitePicture(int pixels) {
    QImage img(pixels, pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            double cloud = 0, amp = 0.5, freq = 1.0 / 64;
            for (int o = 0; o < 5; ++o, amp *= 0.5, freq *= 2) cloud += amp * Noise(x * freq, y * freq, 11 + o);
            const double grain = Noise(x / 2.2, y / 2.2, 97);
            double v = 95 + 50 * cloud;
            if (grain > 0.78) v *= 0.35;        // dark mica
            else if (grain < 0.16) v = 200 + 30 * cloud;  // light feldspar
            const int g = static_cast<int>(std::clamp(v, 0.0, 255.0));
            row[x] = qRgb(g, g, std::min(255, g + 6));
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // so that the image format plug-ins are found
    if (argc != 3) {
        std::fputs("usage: kvd-make-tomb-samples HEIGHTS_FOLDER PICTURE_FOLDER\n", stderr);
        return 2;
    }
    const std::string heights = argv[1], folder = argv[2];
    const auto rose = tomb_samples::RoseField(361);
    bool ok = Save(HeightImage(361, 361, [&](std::size_t i) { return rose[i].Height; }), heights + "/rose-heights.png", "PNG");
    const auto cross = tomb_samples::CrossField(241, 361);
    ok = Save(HeightImage(241, 361, [&](std::size_t i) { return cross[i]; }), heights + "/cross-heights.png", "PNG") && ok;
    ok = Save(FlowerPicture(400), folder + "/FIORE.JPG", "JPEG", 92) && ok;
    ok = Save(GranitePicture(512), folder + "/GRANITO.JPG", "JPEG", 90) && ok;
    try {
        kvd::files::WriteHostDrawing(folder + "/ALLORO.ZW7", tomb_samples::LaurelBranch().Head());
        kvd::files::WriteHostDrawing(folder + "/CROCE.ZW7", tomb_samples::Cross().Head());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvd-make-tomb-samples: %s\n", e.what());
        return 1;
    }
    return ok ? 0 : 1;
}
