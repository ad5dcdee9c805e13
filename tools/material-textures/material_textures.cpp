// Makes the material pictures of the templates preview: stone textures
// generated from noise, written as 24-bit BMP files named as a host folder
// keeps them (KOVA/UTILS/MATERIAL/<NAME>.BMP).
//
//   kvd-material-textures <folder> [size]
//
// writes <folder>/GRANITO.BMP and <folder>/MARMO.BMP (size x size pixels,
// 256 by default). The output depends only on the arguments: the noise has
// fixed seeds, so every build ships the same pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A small, fixed pseudo-random generator (splitmix64), so the pictures are
// the same on every machine.
std::uint64_t Mix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

double Hash01(int x, int y, std::uint64_t seed) {
    const std::uint64_t h = Mix64(seed ^ Mix64((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
                                               static_cast<std::uint32_t>(y)));
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);
}

// Value noise on a lattice of `period` cells that wraps, so the picture tiles
// without a seam (the preview tiles it, mirroring every second tile).
double ValueNoise(double x, double y, int period, std::uint64_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return Hash01(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double sx = smooth(fx), sy = smooth(fy);
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Sum of octaves of value noise over the unit square (u, v in 0..1), 0..1.
double Fractal(double u, double v, int baseCells, int octaves, std::uint64_t seed) {
    double sum = 0, weight = 1, total = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * ValueNoise(u * cells, v * cells, cells, seed + static_cast<std::uint64_t>(o) * 7919);
        total += weight;
        weight *= 0.5;
        cells *= 2;
    }
    return sum / total;
}

using Shader = std::function<Rgb(double u, double v)>;

// Granite: a grey ground with black, white and pink grains of a few pixels.
Rgb Granite(double u, double v) {
    const double ground = Fractal(u, v, 16, 4, 11);
    const double grain = Fractal(u, v, 64, 2, 23);
    const double mica = Fractal(u, v, 96, 1, 37);
    const double feldspar = Fractal(u, v, 48, 2, 41);
    Rgb c = Mix({118, 116, 114}, {168, 165, 160}, ground);
    if (grain < 0.34) c = Mix(c, {28, 27, 30}, (0.34 - grain) * 9);       // dark grains
    if (mica > 0.72) c = Mix(c, {232, 230, 226}, (mica - 0.72) * 8);      // white grains
    if (feldspar > 0.70) c = Mix(c, {176, 128, 118}, (feldspar - 0.70) * 6);  // pink grains
    return c;
}

// Marble: a warm white ground crossed by grey veins that meander.
Rgb Marble(double u, double v) {
    const double twist = Fractal(u, v, 4, 5, 53);
    const double ground = Fractal(u, v, 8, 3, 61);
    const double pi = 3.14159265358979323846;
    // Veins where a diagonal wave, pushed about by the noise, crosses zero;
    // whole periods over the tile keep it seamless.
    const double wave = std::sin(2 * pi * (2 * u + 1 * v) + 9.0 * twist);
    const double vein = std::pow(1.0 - std::fabs(wave), 12.0);
    const double fine = std::pow(1.0 - std::fabs(std::sin(2 * pi * (5 * u - 3 * v) + 14.0 * twist)), 40.0);
    Rgb c = Mix({236, 233, 226}, {218, 214, 206}, ground);
    c = Mix(c, {122, 122, 126}, vein * 0.85);
    c = Mix(c, {150, 150, 154}, fine * 0.5);
    return c;
}

bool WriteBmp(const std::filesystem::path& path, int size, const Shader& shade) {
    const int stride = (size * 3 + 3) & ~3;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(size);
    std::vector<std::uint8_t> file(54 + imageBytes, 0);
    auto put16 = [&](std::size_t at, std::uint16_t v) { file[at] = v & 0xFF, file[at + 1] = v >> 8; };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(size));
    put32(22, static_cast<std::uint32_t>(size));  // bottom-up rows
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    put32(38, 2835);  // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < size; ++y) {
        std::uint8_t* row = file.data() + 54 + static_cast<std::size_t>(size - 1 - y) * stride;
        for (int x = 0; x < size; ++x) {
            const Rgb c = shade((x + 0.5) / size, (y + 0.5) / size);
            auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            row[3 * x] = byte(c.b);
            row[3 * x + 1] = byte(c.g);
            row[3 * x + 2] = byte(c.r);
        }
    }
    // Written beside and renamed, so a reader never sees half a picture.
    const std::filesystem::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [SIZE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int size = 256;
    if (argc == 3) {
        char* end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        if (!end || *end || n < 8 || n > 4096) {
            std::fprintf(stderr, "%s: SIZE must be a number from 8 to 4096, not %s\n", argv[0], argv[2]);
            return 2;
        }
        size = static_cast<int>(n);
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::pair<const char*, Shader> pictures[] = {{"GRANITO.BMP", Granite}, {"MARMO.BMP", Marble}};
    for (const auto& [name, shade] : pictures) {
        if (!WriteBmp(folder / name, size, shade)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
